// Builds the books of a made-up trading business through the real services and writes the same
// postings as a text journal for hledger and ledger.
//
//   quellix_gen --out DIR [--size small|100k|300k|1M|LINES] [--products N] [--seed N] [--check]
//
// --products sets the size of the catalogue (say 100000 beside --size 1M); without it the catalogue
// grows with the lines up to 500 products.
// DIR must not hold books yet. With --check the books are checked afterwards (see checkBooks) and,
// when hledger is installed, its balances of the journal are held against the trial balance; any
// fault makes the exit status 1.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "gen/book_services.h"
#include "gen/books_check.h"
#include "gen/peer_tools.h"
#include "gen/plain_text_journal.h"
#include "gen/synthetic_org.h"

namespace {

using namespace quellix;
using namespace quellix::gen;

int usage() {
  std::fprintf(stderr,
               "usage: quellix_gen --out DIR [--size small|100k|300k|1M|LINES] [--products N] [--seed N] [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SyntheticOrgOptions options;
  std::filesystem::path out;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else if (arg == "--size" && hasValue) {
      const auto size = parseSize(argv[++i]);
      if (!size) return usage();
      options.targetLines = *size;
    } else if (arg == "--products" && hasValue) {
      const auto products = parseSize(argv[++i]);
      if (!products) return usage();
      options.products = *products;
    } else if (arg == "--seed" && hasValue) {
      options.seed = std::stoull(argv[++i]);
    } else if (arg == "--check") {
      check = true;
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();
  try {
    std::filesystem::create_directories(out);
    if (std::filesystem::exists(out / "documents")) {
      std::fprintf(stderr, "%s already holds books\n", out.c_str());
      return 2;
    }
    BookServices books(out, options.firstDay);
    const SyntheticOrgStats stats = SyntheticOrg(books, options).generate();
    const std::filesystem::path journal = out / "books.journal";
    const PlainTextJournalStats written = writePlainTextJournal(books.db(), books.orgId(), journal);
    std::printf("books: %s\njournal: %s\n", books.databaseFile().c_str(), journal.c_str());
    std::printf("%lld entries, %lld lines to %04d-%02d-%02d in %.1f s (%.0f operations/s)\n",
                static_cast<long long>(stats.entries), static_cast<long long>(stats.lines), stats.lastDay.year(),
                stats.lastDay.month(), stats.lastDay.day(), stats.seconds,
                static_cast<double>(stats.operations()) / stats.seconds);
    std::printf(
        "sales %lld, purchases %lld, sales returns %lld, purchase returns %lld, receipts %lld, vendor payments %lld, "
        "contras %lld, expenses %lld, payroll runs %lld\n",
        static_cast<long long>(stats.sales), static_cast<long long>(stats.purchases),
        static_cast<long long>(stats.salesReturns), static_cast<long long>(stats.purchaseReturns),
        static_cast<long long>(stats.receipts), static_cast<long long>(stats.vendorPayments),
        static_cast<long long>(stats.contras), static_cast<long long>(stats.expenses),
        static_cast<long long>(stats.payrollRuns));
    if (written.linesWithoutLedger || written.roundedEntries) {
      std::printf("journal: %lld lines without a ledger left out, %lld entries rounded (by %.6f at most)\n",
                  static_cast<long long>(written.linesWithoutLedger), static_cast<long long>(written.roundedEntries),
                  written.largestRounding);
    }
    if (!check) return 0;

    int faults = 0;
    for (const std::string& fault : checkBooks(books)) {
      std::printf("FAULT: %s\n", fault.c_str());
      ++faults;
    }
    // The posting function lets an entry be off by 0.01 (a purchase return's gain or loss that small
    // gets no line); more than that, or lines the journal could not place, are faults.
    if (written.linesWithoutLedger || written.largestRounding > 0.010001) ++faults;
    if (toolInstalled("hledger")) {
      const PeerBalance peer = runPeerBalance("hledger", journal);
      if (!peer.ok) {
        std::printf("FAULT: hledger could not read the journal: %s\n", peer.error.c_str());
        ++faults;
      } else {
        std::map<std::string, double> theirs = peer.balances;
        theirs.erase(kRoundingAccount);
        const BalanceMatch match = matchBalances(trialBalanceByAccount(books), theirs);
        std::printf("hledger: %lld accounts, %lld differ from the trial balance\n",
                    static_cast<long long>(match.accounts), static_cast<long long>(match.mismatched));
        for (const std::string& example : match.examples) std::printf("FAULT: %s\n", example.c_str());
        if (!match.matches()) ++faults;
      }
    } else {
      std::printf("hledger is not installed: the journal was not read back\n");
    }
    std::printf(faults ? "the books do NOT hold\n" : "the books hold\n");
    return faults ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quellix_gen: %s\n", e.what());
    return 1;
  }
}
