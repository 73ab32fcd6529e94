// Bulk puts, searches and watcher latency of the object store, side by side with a plain
// prepared-statement loop over the same tables.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/db/collection.h"
#include "core/db/database.h"

namespace {

using quellix::DateTime;
using namespace quellix::db;

struct Line {
  std::optional<int64_t> ledgerId;
  double debit = 0;
  double credit = 0;
  std::optional<std::string> description;
};

struct Entry {
  int64_t id = kAutoIncrement;
  std::string orgId;
  std::string voucherNumber;
  std::string narration;
  DateTime date;
  double totalAmount = 0;
  std::vector<Line> lines;
};

std::shared_ptr<const Schema<Entry>> entrySchema() {
  static const auto schema = [] {
    auto line = std::make_shared<Schema<Line>>("Line");
    line->field("ledgerId", &Line::ledgerId)
        .field("debit", &Line::debit)
        .field("credit", &Line::credit)
        .field("description", &Line::description);
    line->index("ledgerId", {{"ledgerId", IndexKind::hash}});
    auto s = std::make_shared<Schema<Entry>>("Entry");
    s->field("orgId", &Entry::orgId)
        .field("voucherNumber", &Entry::voucherNumber)
        .field("narration", &Entry::narration)
        .field("date", &Entry::date)
        .field("totalAmount", &Entry::totalAmount)
        .children("lines", &Entry::lines, std::shared_ptr<const Schema<Line>>(line));
    s->index("orgId_date", {{"orgId", IndexKind::hash}, {"date", IndexKind::value}});
    s->index("voucherNumber", {{"voucherNumber", IndexKind::hash}});
    return s;
  }();
  return schema;
}

std::string freshPath(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("quellix-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  return path.string();
}

Entry makeEntry(int i) {
  Entry e;
  e.orgId = "org-1";
  e.voucherNumber = "JE-" + std::to_string(i);
  e.narration = "Sale to customer " + std::to_string(i % 977);
  e.date = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000 + int64_t{i} * 60'000'000);
  e.totalAmount = 100 + i % 50;
  e.lines = {{i % 40, e.totalAmount, 0, "Cash"}, {40 + i % 7, 0, e.totalAmount - 13, "Sales"}, {60, 0, 13, "Tax"}};
  return e;
}

constexpr int kRecords = 200'000;

void BM_StorePutAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Database::open(freshPath("store.db"), {entrySchema()}, nullptr);
    std::vector<Entry> entries;
    entries.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) entries.push_back(makeEntry(i));
    state.ResumeTiming();
    db->write([&] { db->collection<Entry>().putAll(entries); });
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StorePutAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same rows written with hand-written prepared statements: the floor the store is held to.
void BM_RawInsertLoop(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = Database::open(freshPath("raw.db"), {entrySchema()}, nullptr);  // same tables and indexes
    std::vector<Entry> entries;
    entries.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) entries.push_back(makeEntry(i));
    sqlite3* h = db->handle();
    sqlite3_stmt* parent = nullptr;
    sqlite3_stmt* child = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO Entry (orgId, voucherNumber, narration, date, totalAmount) VALUES (?,?,?,?,?)", -1,
                       &parent, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO Entry_lines (_parent, _pos, ledgerId, debit, credit, description) "
                       "VALUES (?,?,?,?,?,?)",
                       -1, &child, nullptr);
    state.ResumeTiming();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Entry& e : entries) {
      sqlite3_bind_text(parent, 1, e.orgId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(parent, 2, e.voucherNumber.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(parent, 3, e.narration.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(parent, 4, e.date.microsecondsSinceEpoch());
      sqlite3_bind_double(parent, 5, e.totalAmount);
      sqlite3_step(parent);
      sqlite3_reset(parent);
      const int64_t id = sqlite3_last_insert_rowid(h);
      for (size_t k = 0; k < e.lines.size(); ++k) {
        const Line& l = e.lines[k];
        sqlite3_bind_int64(child, 1, id);
        sqlite3_bind_int64(child, 2, static_cast<int64_t>(k));
        sqlite3_bind_int64(child, 3, *l.ledgerId);
        sqlite3_bind_double(child, 4, l.debit);
        sqlite3_bind_double(child, 5, l.credit);
        sqlite3_bind_text(child, 6, l.description->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(child);
        sqlite3_reset(child);
      }
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_finalize(parent);
    sqlite3_finalize(child);
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

class Filled {
 public:
  static Database& db() {
    static std::unique_ptr<Database> db = [] {
      auto d = Database::open(freshPath("filled.db"), {entrySchema()}, nullptr);
      std::vector<Entry> entries;
      for (int i = 0; i < kRecords; ++i) entries.push_back(makeEntry(i));
      d->write([&] { d->collection<Entry>().putAll(entries); });
      return d;
    }();
    return *db;
  }
};

void BM_ContainsCountIgnoringCase(benchmark::State& state) {
  auto entries = Filled::db().collection<Entry>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(entries.filter().contains("narration", "CUSTOMER 97", false).count());
  }
}
BENCHMARK(BM_ContainsCountIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_IndexedEqualityFirst(benchmark::State& state) {
  auto entries = Filled::db().collection<Entry>();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        entries.filter().equalTo("voucherNumber", std::string("JE-" + std::to_string(i++ % kRecords))).findFirst());
  }
}
BENCHMARK(BM_IndexedEqualityFirst)->Unit(benchmark::kMicrosecond);

void BM_LinesOfOneLedgerPage(benchmark::State& state) {
  auto entries = Filled::db().collection<Entry>();
  for (auto _ : state) {
    using Q = GenericQuery<Line>;
    benchmark::DoNotOptimize(entries.filter()
                                 .element<Q>("lines", [](Q& q) { q.equalTo("ledgerId", int64_t{17}); })
                                 .sortByDesc("date")
                                 .limit(20)
                                 .findAll());
  }
}
BENCHMARK(BM_LinesOfOneLedgerPage)->Unit(benchmark::kMillisecond);

// From the start of a one-record commit to the watcher's callback, with direct delivery.
void BM_CommitToWatcherLatency(benchmark::State& state) {
  auto db = Database::open(freshPath("watch.db"), {entrySchema()}, nullptr);
  auto entries = db->collection<Entry>();
  std::chrono::steady_clock::time_point told;
  quellix::Subscription sub = entries.filter().equalTo("orgId", std::string("org-1")).watchLazy(
      [&] { told = std::chrono::steady_clock::now(); });
  int i = 0;
  for (auto _ : state) {
    Entry e = makeEntry(i++);
    const auto start = std::chrono::steady_clock::now();
    db->write([&] { entries.put(e); });
    state.SetIterationTime(std::chrono::duration<double>(told - start).count());
  }
}
BENCHMARK(BM_CommitToWatcherLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
