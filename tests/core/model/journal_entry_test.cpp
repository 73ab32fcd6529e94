#include "core/model/journal_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quellix {
namespace {

Json minimalEntry() {
  return parseJson(R"({"orgId":"o-1","date":"2024-01-01T00:00:00.000","voucherNumber":"JV-1","narration":"",
                       "createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000"})");
}

TEST(JournalEntryJsonTest, DefaultsAndFailures) {
  const JournalEntry e = JournalEntry::fromJson(minimalEntry());
  EXPECT_TRUE(e.lines.empty());
  EXPECT_EQ(e.totalAmount, 0);
  EXPECT_EQ(e.narration, "");
  EXPECT_EQ(e.createdById, std::nullopt);
  EXPECT_EQ(e.createdByName, std::nullopt);
  EXPECT_TRUE(e.toJson()["createdById"].is_null());

  Json json = minimalEntry();
  json["lines"] = nullptr;
  json["totalAmount"] = 1200;
  EXPECT_TRUE(JournalEntry::fromJson(json).lines.empty());
  EXPECT_EQ(JournalEntry::fromJson(json).totalAmount, 1200.0);

  const JournalLine blank = JournalLine::fromJson(Json::object());
  EXPECT_EQ(blank.ledgerId, std::nullopt);
  EXPECT_EQ(blank.debit, 0);
  EXPECT_EQ(blank.credit, 0);
  EXPECT_EQ(blank.description, std::nullopt);
  EXPECT_THROW(JournalLine::fromJson(parseJson(R"({"ledgerId":5.0})")), Error);
  EXPECT_THROW(JournalLine::fromJson(parseJson(R"({"debit":"5"})")), Error);

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"narration", nullptr},
             {"lines", Json::object()},
             {"lines", parseJson("[null]")},
             {"lines", parseJson("[1]")},
             {"lines", parseJson(R"([{"ledgerId":1},{"ledgerId":9223372036854775808}])")},
             {"totalAmount", "1"},
             {"createdById", 3},
             {"id", 4.0},
             {"date", "2024-13-01"}};
  for (const auto& b : bad) {
    Json j = minimalEntry();
    j[b.key] = b.value;
    EXPECT_THROW(JournalEntry::fromJson(j), Error) << b.key << " " << b.value.dump();
  }
  Json noNarration = minimalEntry();
  noNarration.erase("narration");
  EXPECT_THROW(JournalEntry::fromJson(noNarration), Error);
}

TEST(JournalEntryJsonTest, NewEntriesDoNotShareLines) {
  JournalEntry a;
  const JournalEntry b;
  a.lines.push_back(JournalLine());
  EXPECT_TRUE(b.lines.empty());
}

class JournalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = db::Database::open((dir_ / "j.db").string(), {JournalEntry::schema()}, nullptr); }

  JournalEntry entry(const std::string& number, const DateTime& date, std::vector<int64_t> ledgers) {
    JournalEntry e;
    e.orgId = "o-1";
    e.date = date;
    e.voucherNumber = number;
    e.narration = "Entry " + number;
    e.createdAt = e.updatedAt = date;
    for (int64_t id : ledgers) {
      JournalLine line;
      line.ledgerId = id;
      line.debit = 10;
      e.lines.push_back(line);
    }
    return e;
  }
  std::vector<std::string> numbers(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.voucherNumber);
    return out;
  }
  void putAll(std::vector<JournalEntry*> entries) {
    auto journal = db_->collection<JournalEntry>();
    db_->write([&] {
      for (JournalEntry* e : entries) journal.put(*e);
    });
  }

  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(JournalStoreTest, LinesElementFindsExactlyTheEntriesWithALineOnTheLedger) {
  JournalEntry first = entry("JV-1", DateTime::local(2024, 1, 1), {5, 6});
  JournalEntry second = entry("JV-2", DateTime::local(2024, 1, 2), {6, 7});
  JournalEntry third = entry("JV-3", DateTime::local(2024, 1, 3), {7, 5});
  JournalEntry none = entry("JV-4", DateTime::local(2024, 1, 4), {});
  JournalEntry unposted = entry("JV-5", DateTime::local(2024, 1, 5), {});
  unposted.lines.push_back(JournalLine());  // a line without a ledger
  putAll({&first, &second, &third, &none, &unposted});

  auto journal = db_->collection<JournalEntry>();
  EXPECT_EQ(numbers(journal.filter().linesElement(JournalLineQuery::create().ledgerIdEqualTo(5)).findAll()),
            (std::vector<std::string>{"JV-1", "JV-3"}));
  EXPECT_EQ(numbers(journal.filter()
                        .orgIdEqualTo("o-1")
                        .linesElement([](JournalLineQuery& q) { q.ledgerIdEqualTo(7); })
                        .sortByDateDesc()
                        .findAll()),
            (std::vector<std::string>{"JV-3", "JV-2"}));
  EXPECT_EQ(journal.filter().linesElement(JournalLineQuery::create().ledgerIdEqualTo(8)).count(), 0);
}

TEST_F(JournalStoreTest, StoredLinesKeepOrderAndReadBackByTheGeneralRules) {
  JournalEntry e = entry("JV-1", DateTime::local(2024, 1, 1), {3, 2, 1});
  JournalEntry bare = entry("JV-2", DateTime::local(2024, 1, 1), {});
  putAll({&e, &bare});
  auto journal = db_->collection<JournalEntry>();
  EXPECT_TRUE(journal.get(bare.id)->lines.empty());
  const JournalEntry read = *journal.get(e.id);
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[0].ledgerId, 3);
  EXPECT_EQ(read.lines[2].ledgerId, 1);

  db_->exec("UPDATE \"JournalEntry\" SET \"totalAmount\" = NULL");
  EXPECT_TRUE(std::isnan(journal.get(e.id)->totalAmount));  // not 0

  // Replacing the entry replaces its lines.
  JournalEntry edited = *journal.get(e.id);
  edited.lines.resize(1);
  putAll({&edited});
  EXPECT_EQ(journal.get(e.id)->lines.size(), 1u);
}

TEST_F(JournalStoreTest, DateBoundsAndNumberSearch) {
  JournalEntry atStart = entry("SAL-0001", DateTime::local(2024, 1, 1), {});
  JournalEntry inside = entry("PUR-0001", DateTime::local(2024, 1, 15), {});
  JournalEntry atEnd = entry("sal-0002", DateTime::local(2024, 1, 31), {});
  JournalEntry after = entry("SAL-0003", DateTime::local(2024, 2, 1), {});
  putAll({&atStart, &inside, &atEnd, &after});
  auto journal = db_->collection<JournalEntry>();

  // A UTC bound for the same instant compares the same as a local one.
  const DateTime end =
      DateTime::fromMicrosecondsSinceEpoch(DateTime::local(2024, 1, 31).microsecondsSinceEpoch(), true);
  EXPECT_EQ(numbers(journal.filter().dateBetween(DateTime::local(2024, 1, 1), end).findAll()),
            (std::vector<std::string>{"SAL-0001", "PUR-0001", "sal-0002"}));
  EXPECT_EQ(numbers(journal.filter().dateLessThan(DateTime::local(2024, 1, 15)).findAll()),
            (std::vector<std::string>{"SAL-0001"}));
  EXPECT_EQ(numbers(journal.filter().voucherNumberContains("sal-").findAll()),
            (std::vector<std::string>{"SAL-0001", "sal-0002", "SAL-0003"}));
  EXPECT_EQ(numbers(journal.filter().voucherNumberEqualTo("SAL-0002").findAll()), std::vector<std::string>{});
  EXPECT_EQ(numbers(journal.filter().narrationContains("ENTRY PUR").findAll()), std::vector<std::string>{"PUR-0001"});

  // The journal list: an organisation's entries matching either field, newest first, a page at a time.
  const auto page =
      journal.filter()
          .orgIdEqualTo("o-1")
          .group([](JournalEntryQuery& q) { q.voucherNumberContains("0001").or_().narrationContains("0003"); })
          .sortByDateDesc()
          .offset(1)
          .limit(1)
          .findAll();
  EXPECT_EQ(numbers(page), std::vector<std::string>{"PUR-0001"});
}

}  // namespace
}  // namespace quellix
