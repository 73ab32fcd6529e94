#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/date_range.h"
#include "core/model/journal_entry.h"
#include "gen/book_services.h"
#include "gen/synthetic_org.h"

namespace quellix::bench {

// The synthetic books a benchmark reads: those quellix_gen made in `folder` (a copy: opening
// writes to them), or, with no folder, books of as many lines as the variable `sizeVariable` says
// (100k without it) made now in a temporary folder named after `program`. Today is the day of the
// newest entry, an hour before its end, so that today's figures have rows.
class GeneratedBooks {
 public:
  GeneratedBooks(std::filesystem::path folder, const std::string& program, const char* sizeVariable) {
    const bool made = folder.empty();
    if (made) {
      folder = std::filesystem::temp_directory_path() / ("quellix_" + program + "_" + std::to_string(::getpid()));
      std::filesystem::remove_all(folder);
    }
    books_ = std::make_unique<gen::BookServices>(folder, DateTime::local(2022, 1, 1));
    if (made) {
      gen::SyntheticOrgOptions options;
      const char* size = std::getenv(sizeVariable);
      options.targetLines = gen::parseSize(size != nullptr ? size : "100k").value_or(100'000);
      gen::SyntheticOrg(*books_, options).generate();
    }
    const std::vector<JournalEntry> newest = books_->db()
                                                 .collection<JournalEntry>()
                                                 .filter()
                                                 .orgIdEqualTo(books_->orgId())
                                                 .sortByDateDesc()
                                                 .limit(1)
                                                 .findAll();
    if (!newest.empty()) books_->clock().set(newest.front().date.toLocal().startOfDay().addSeconds(23 * 3600));
    const DateTime now = today().toLocal();
    std::printf("books: %s, %lld journal entries, today %04d-%02d-%02d\n", books_->databaseFile().c_str(),
                static_cast<long long>(books_->db().collection<JournalEntry>().count()), now.year(), now.month(),
                now.day());
  }

  gen::BookServices& books() { return *books_; }
  const std::string& orgId() const { return books_->orgId(); }
  std::shared_ptr<LocalStorageService> storage() {
    return std::shared_ptr<LocalStorageService>(std::shared_ptr<void>(), &books_->storage());
  }
  DateTime today() { return books_->clock().now(); }
  // The report period of the report benchmarks.
  DateRange lastWholeMonth() {
    const DateTime local = today().toLocal();
    return DateRange{DateTime::local(local.year(), local.month() - 1, 1),
                     DateTime::local(local.year(), local.month(), 0)};
  }

 private:
  std::unique_ptr<gen::BookServices> books_;
};

}  // namespace quellix::bench
