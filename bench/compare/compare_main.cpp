// Builds the synthetic books once per size and prints, side by side, what the trial balance and a
// year's income statement cost in Quellix (from its database, through ReportsService) and in
// `hledger bal` and `ledger bal` over the same postings, with the ratio and whether the figures
// agree; the trial balance and the balance sheet against a plain SQLite query for the same
// figures (plain_statements.h); then the posting throughput of AccountingService::recordTransaction against a bare
// SQLite loop writing the same rows into the same tables.
//
//   quellix_compare --work DIR [--sizes 100k,300k,1M] [--seed N] [--posting-entries N]
//   quellix_compare --books DIR    (the statements only, on books quellix_gen made in DIR)
#include <sqlite3.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compare/plain_statements.h"
#include "core/accounting/income_statement_data.h"
#include "core/accounting/reports_service.h"
#include "core/model/account_group.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/util/error.h"
#include "gen/book_services.h"
#include "gen/peer_tools.h"
#include "gen/plain_text_journal.h"
#include "gen/synthetic_org.h"

namespace {

using namespace quellix;
using namespace quellix::gen;
using SteadyClock = std::chrono::steady_clock;

double millisSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The fastest of `runs` calls, in milliseconds: the figure least disturbed by the other work on
// the machine.
double bestOf(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = SteadyClock::now();
    work();
    best = std::min(best, millisSince(start));
  }
  return best;
}

std::string sizeLabel(int64_t lines) {
  if (lines >= 1'000'000 && lines % 1'000'000 == 0) return std::to_string(lines / 1'000'000) + "M";
  if (lines >= 1'000 && lines % 1'000 == 0) return std::to_string(lines / 1'000) + "k";
  return std::to_string(lines);
}

struct Row {
  std::string size;
  std::string report;
  double ours = 0;
  PeerBalance hledger;
  PeerBalance ledger;
  BalanceMatch hledgerMatch;
  BalanceMatch ledgerMatch;
};

std::string peerCells(const Row& row, const PeerBalance& peer, const BalanceMatch& match) {
  char text[160];
  if (!peer.ran) return "not installed | – | –";
  if (!peer.ok) return "failed | – | –";
  std::snprintf(text, sizeof text, "%.0f | %.0f× | %s", peer.millis, peer.millis / row.ours,
                match.matches() ? "match" : ("MISMATCH (" + std::to_string(match.mismatched) + ")").c_str());
  return text;
}

// Peer balances by ledger name (the income statement's rows), debit-positive.
std::map<std::string, double> byLedgerName(const std::map<std::string, double>& balances,
                                           const std::map<std::string, std::string>& ledgerNameOfAccount) {
  std::map<std::string, double> out;
  for (const auto& [account, value] : balances) {
    const auto name = ledgerNameOfAccount.find(account);
    out[name == ledgerNameOfAccount.end() ? account : name->second] += value;
  }
  return out;
}

// A statement of the program next to its plain query (plain_statements.h), both on the open
// database, each the fastest of the runs, taken in turn so that both see the same load.
struct PlainRow {
  std::string size;
  std::string report;
  double ours = 0;
  double plain = 0;
  int mismatched = 0;  // ledgers whose figure differs by more than 0.005, or missing on one side
};

double fastest(double best, const std::function<void()>& work) {
  const auto start = SteadyClock::now();
  work();
  return std::min(best, millisSince(start));
}

int countMismatches(const std::map<int64_t, double>& ours, const std::map<int64_t, double>& plain) {
  int mismatched = 0;
  for (const auto& [id, value] : ours) {
    const auto other = plain.find(id);
    if (other == plain.end() || std::fabs(other->second - value) > 0.005) ++mismatched;
  }
  for (const auto& [id, value] : plain) mismatched += ours.count(id) ? 0 : 1;
  return mismatched;
}

std::vector<PlainRow> statementsAgainstPlainQueries(BookServices& books, const std::string& size, int year, int runs) {
  ReportsService& reports = books.reports();
  sqlite3* db = books.db().handle();
  const std::string& orgId = books.orgId();
  const DateTime through = DateTime::local(year, 12, 31);
  const DateTime end = DateTime::local(year + 1, 1, 1);  // the start of the day after `through`
  (void)reports.getBalanceSheet(orgId, through);         // the totals made if missing, caches warm

  PlainRow trial{size, "trial balance"};
  PlainRow sheet{size, "balance sheet at " + std::to_string(year) + "-12-31"};
  trial.ours = trial.plain = sheet.ours = sheet.plain = 1e300;
  for (int i = 0; i < runs; ++i) {
    trial.ours = fastest(trial.ours, [&] { (void)reports.getTrialBalance(orgId); });
    trial.plain = fastest(trial.plain, [&] { (void)compare::plainTrialBalance(db, orgId); });
    sheet.ours = fastest(sheet.ours, [&] { (void)reports.getBalanceSheet(orgId, through); });
    sheet.plain = fastest(sheet.plain, [&] { (void)compare::plainBalanceSheet(db, orgId, end); });
  }

  std::map<int64_t, double> ours;
  std::map<int64_t, double> plain;
  for (const Ledger& l : reports.getTrialBalance(orgId)) ours[l.id] = l.currentBalance;
  for (const compare::PlainLedgerRow& row : compare::plainTrialBalance(db, orgId)) plain[row.id] = row.balance;
  trial.mismatched = countMismatches(ours, plain);

  // The balance sheet lists the asset, liability and equity ledgers with a balance and nets the
  // income and expense ledgers into one figure.
  std::set<int64_t> netted;
  for (const AccountGroup& group : books.db().collection<AccountGroup>().filter().orgIdEqualTo(orgId).findAll()) {
    if (group.type == AccountType::income || group.type == AccountType::expense) netted.insert(group.id);
  }
  const BalanceSheetData statement = reports.getBalanceSheet(orgId, through);
  ours.clear();
  plain.clear();
  for (const auto* list : {&statement.assets, &statement.liabilities, &statement.equity}) {
    for (const Ledger& l : *list) ours[l.id] = l.currentBalance;
  }
  ours[0] = statement.incomeExpenseNet;
  plain[0] = 0;
  for (const compare::PlainLedgerRow& row : compare::plainBalanceSheet(db, orgId, end)) {
    if (netted.count(row.groupId)) {
      plain[0] += row.balance;
    } else if (std::fabs(row.balance) >= ReportsService::kBalanceSheetThreshold) {
      plain[row.id] = row.balance;
    }
  }
  sheet.mismatched = countMismatches(ours, plain);
  return {trial, sheet};
}

void printPlainRows(const std::vector<PlainRow>& rows) {
  std::printf("\n| lines | statement | Quellix ms | plain query ms | Quellix ÷ plain | figures |\n");
  std::printf("|---|---|---:|---:|---:|---|\n");
  for (const PlainRow& row : rows) {
    std::printf("| %s | %s | %.3f | %.3f | %.2f× | %s |\n", row.size.c_str(), row.report.c_str(), row.ours, row.plain,
                row.ours / row.plain,
                row.mismatched == 0 ? "match" : ("MISMATCH (" + std::to_string(row.mismatched) + ")").c_str());
  }
}

std::vector<Row> compareSize(const std::filesystem::path& work, int64_t lines, uint64_t seed,
                             std::vector<PlainRow>& plainRows) {
  const std::string label = sizeLabel(lines);
  const std::filesystem::path folder = work / label;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  SyntheticOrgOptions options;
  options.targetLines = lines;
  options.seed = seed;
  BookServices books(folder, options.firstDay);
  const SyntheticOrgStats stats = SyntheticOrg(books, options).generate();
  const std::filesystem::path journal = folder / "books.journal";
  const PlainTextJournalStats written = writePlainTextJournal(books.db(), books.orgId(), journal);
  std::fprintf(stderr,
               "%s: %lld entries, %lld lines, %lld operations through the services in %.1f s (%.0f/s); journal "
               "%.0f MB, %lld entries rounded\n",
               label.c_str(), static_cast<long long>(stats.entries), static_cast<long long>(stats.lines),
               static_cast<long long>(stats.operations()), stats.seconds,
               static_cast<double>(stats.operations()) / stats.seconds,
               static_cast<double>(std::filesystem::file_size(journal)) / 1e6,
               static_cast<long long>(written.roundedEntries));

  const std::map<int64_t, std::string> names = journalAccountNames(books.db(), books.orgId());
  std::map<std::string, std::string> ledgerNameOfAccount;
  for (const Ledger& l : books.db().collection<Ledger>().filter().orgIdEqualTo(books.orgId()).findAll()) {
    ledgerNameOfAccount[names.at(l.id)] = l.name;
  }
  std::vector<Row> rows;

  Row trial;
  trial.size = label;
  trial.report = "trial balance";
  trial.ours = bestOf(5, [&] { (void)books.reports().getTrialBalance(books.orgId()); });
  const auto ourTrial = trialBalanceByAccount(books);
  trial.hledger = runPeerBalance("hledger", journal);
  trial.ledger = runPeerBalance("ledger", journal);
  // The rounding account holds what entries the posting function let through off by up to 0.01;
  // the program has no such ledger, so it is told apart rather than matched.
  for (PeerBalance* peer : {&trial.hledger, &trial.ledger}) {
    const auto rounding = peer->balances.find(kRoundingAccount);
    if (rounding != peer->balances.end()) {
      std::fprintf(stderr, "%s: %s holds %.6f from %lld entries stored off balance\n", label.c_str(), kRoundingAccount,
                   rounding->second, static_cast<long long>(written.roundedEntries));
      peer->balances.erase(rounding);
    }
  }
  trial.hledgerMatch = matchBalances(ourTrial, trial.hledger.balances);
  trial.ledgerMatch = matchBalances(ourTrial, trial.ledger.balances);
  rows.push_back(trial);

  // The last whole calendar year of the books.
  const int year = stats.lastDay.year() - 1;
  Row income;
  income.size = label;
  income.report = "income statement " + std::to_string(year);
  const DateTime from = DateTime::local(year, 1, 1);
  const DateTime through = DateTime::local(year, 12, 31);
  income.ours = bestOf(5, [&] { (void)books.reports().getIncomeStatement(books.orgId(), from, through); });
  const IncomeStatementData statement = books.reports().getIncomeStatement(books.orgId(), from, through);
  std::map<std::string, double> ourIncome;
  for (const auto& [name, value] : statement.revenue) ourIncome[name] -= value;
  for (const auto& [name, value] : statement.expenses) ourIncome[name] += value;
  const std::string begin = std::to_string(year) + "-01-01";
  const std::string end = std::to_string(year + 1) + "-01-01";
  income.hledger = runPeerBalance("hledger", journal, begin, end, {"^income", "^expenses"});
  income.hledgerMatch = matchBalances(ourIncome, byLedgerName(income.hledger.balances, ledgerNameOfAccount));
  income.ledger = runPeerBalance("ledger", journal, begin, end, {"^income", "^expenses"});
  income.ledgerMatch = matchBalances(ourIncome, byLedgerName(income.ledger.balances, ledgerNameOfAccount));
  rows.push_back(income);
  for (PlainRow& row : statementsAgainstPlainQueries(books, label, year, 20)) plainRows.push_back(std::move(row));
  for (const Row& row : rows) {
    for (const auto* match : {&row.hledgerMatch, &row.ledgerMatch}) {
      for (const std::string& example : match->examples) {
        std::fprintf(stderr, "%s %s: %s\n", row.size.c_str(), row.report.c_str(), example.c_str());
      }
    }
  }
  return rows;
}

// --- Posting throughput ---

// Entry i over the ledgers: two to four lines, debits equal to credits, in whole cents.
JournalEntry sampleEntry(int64_t i, const std::string& orgId, const std::vector<int64_t>& ledgers, DateTime first) {
  JournalEntry e;
  e.orgId = orgId;
  e.date = first.addSeconds(i * 60);
  e.voucherNumber = "JE-" + std::to_string(i + 1);
  e.narration = "Posting sample " + std::to_string(i + 1);
  e.createdAt = e.date;
  e.updatedAt = e.date;
  const auto at = [&](int64_t k) {
    return ledgers[static_cast<size_t>((i * 7 + k * 13) % static_cast<int64_t>(ledgers.size()))];
  };
  const double amount = static_cast<double>(10'000 + (i * 7919) % 500'000) / 100;
  switch (i % 3) {
    case 0:
      e.lines = {{at(0), amount, 0, std::string("Debit")}, {at(1), 0, amount, std::nullopt}};
      break;
    case 1:
      e.lines = {{at(0), amount, 0, std::string("Debit")},
                 {at(1), 0, amount - 13, std::nullopt},
                 {at(2), 0, 13, std::string("Tax")}};
      break;
    default:
      e.lines = {{at(0), amount - 20, 0, std::nullopt},
                 {at(3), 20, 0, std::nullopt},
                 {at(1), 0, amount - 13, std::nullopt},
                 {at(2), 0, 13, std::nullopt}};
      break;
  }
  return e;
}

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown";
    sqlite3_free(message);
    throw Error("SQLite: " + text + " in " + sql.substr(0, 80));
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      throw Error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* operator*() { return stmt_; }
  void run() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) throw Error("SQLite step failed");
    sqlite3_reset(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& text) {
  if (text) {
    sqlite3_bind_text(s, i, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(s, i);
  }
}

// The same rows as the posting function writes (the entry, its lines, each line's ledger moved),
// one write transaction per entry, through prepared statements on a file with the program's
// journal settings and the program's own tables and indexes (and, `withTotals`, the kept-total
// triggers): what SQLite itself costs on this machine.
double bareEntriesPerSecond(const std::filesystem::path& file, sqlite3* model, const std::vector<JournalEntry>& entries,
                            const std::vector<int64_t>& ledgers, bool withTotals) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw Error("cannot open " + file.string());
  exec(db, "PRAGMA journal_mode = WAL");
  exec(db, "PRAGMA synchronous = NORMAL");
  std::vector<std::string> schema;
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(model,
                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND ((type IN ('table', 'index') AND "
                       "tbl_name IN ('JournalEntry', 'JournalEntry_lines', 'Ledger', 'LedgerDayTotal', 'LedgerMonthTotal', "
                       "'LedgerYearTotal')) OR (type = 'trigger' AND tbl_name IN ('JournalEntry', "
                       "'JournalEntry_lines', 'Ledger'))) ORDER BY type = 'trigger'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const bool totals = sql.find("LedgerDayTotal") != std::string::npos ||
                          sql.find("LedgerMonthTotal") != std::string::npos ||
                          sql.find("LedgerYearTotal") != std::string::npos;
      if (!withTotals && totals) continue;
      schema.push_back(sql);
    }
    sqlite3_finalize(s);
  }
  for (const std::string& sql : schema) exec(db, sql);
  for (int64_t id : ledgers) {
    exec(db,
         "INSERT INTO \"Ledger\" (id, orgId, name, groupId, openingBalance, currentBalance, isSystemLedger) VALUES (" +
             std::to_string(id) + ", 'org', 'Ledger " + std::to_string(id) + "', 1, 0, 0, 0)");
  }
  double seconds = 0;
  {
    Statement begin(db, "BEGIN IMMEDIATE");
    Statement commit(db, "COMMIT");
    Statement entry(db,
                    "INSERT INTO \"JournalEntry\" (orgId, date, voucherNumber, narration, totalAmount, createdAt, "
                    "updatedAt, createdById, createdByName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement line(db,
                   "INSERT INTO \"JournalEntry_lines\" (_parent, _pos, ledgerId, debit, credit, description) "
                   "VALUES (?, ?, ?, ?, ?, ?)");
    Statement move(db, "UPDATE \"Ledger\" SET currentBalance = currentBalance + ? WHERE id = ?");
    const auto start = SteadyClock::now();
    for (const JournalEntry& e : entries) {
      begin.run();
      double total = 0;
      for (const JournalLine& l : e.lines) total += l.debit;
      bindText(*entry, 1, e.orgId);
      sqlite3_bind_int64(*entry, 2, e.date.microsecondsSinceEpoch());
      bindText(*entry, 3, e.voucherNumber);
      bindText(*entry, 4, e.narration);
      sqlite3_bind_double(*entry, 5, total);
      sqlite3_bind_int64(*entry, 6, e.createdAt.microsecondsSinceEpoch());
      sqlite3_bind_int64(*entry, 7, e.updatedAt.microsecondsSinceEpoch());
      bindText(*entry, 8, std::nullopt);
      bindText(*entry, 9, std::string("System"));
      entry.run();
      const int64_t id = sqlite3_last_insert_rowid(db);
      int pos = 0;
      for (const JournalLine& l : e.lines) {
        sqlite3_bind_int64(*line, 1, id);
        sqlite3_bind_int(*line, 2, pos++);
        sqlite3_bind_int64(*line, 3, *l.ledgerId);
        sqlite3_bind_double(*line, 4, l.debit);
        sqlite3_bind_double(*line, 5, l.credit);
        bindText(*line, 6, l.description);
        line.run();
      }
      for (const JournalLine& l : e.lines) {
        sqlite3_bind_double(*move, 1, l.debit - l.credit);
        sqlite3_bind_int64(*move, 2, *l.ledgerId);
        move.run();
      }
      commit.run();
    }
    seconds = millisSince(start) / 1000;
  }
  sqlite3_close(db);
  return static_cast<double>(entries.size()) / seconds;
}

struct Throughput {
  int64_t entries = 0;
  double service = 0;
  double bare = 0;
  double bareWithTotals = 0;
};

Throughput comparePosting(const std::filesystem::path& work, int64_t count) {
  const std::filesystem::path folder = work / "posting";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  BookServices books(folder, DateTime::local(2024, 1, 1));
  books.accounting().seedDefaultAccounts(books.orgId());
  std::vector<int64_t> ledgers;
  const int64_t group = books.accounting().findGroupByName(books.orgId(), "Current Assets")->id;
  for (int i = 0; i < 40; ++i) {
    Ledger l;
    l.orgId = books.orgId();
    l.name = "Ledger " + std::to_string(i + 1);
    l.groupId = group;
    books.accounting().createLedger(l);
    ledgers.push_back(l.id);
  }
  std::vector<JournalEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    entries.push_back(sampleEntry(i, books.orgId(), ledgers, DateTime::local(2024, 1, 1)));
  Throughput t;
  t.entries = count;
  std::vector<JournalEntry> copies = entries;
  const auto start = SteadyClock::now();
  for (JournalEntry& e : copies) books.accounting().recordTransaction(e);
  t.service = static_cast<double>(count) / (millisSince(start) / 1000);
  t.bare = bareEntriesPerSecond(folder / "bare.sqlite", books.db().handle(), entries, ledgers, false);
  t.bareWithTotals = bareEntriesPerSecond(folder / "bare-totals.sqlite", books.db().handle(), entries, ledgers, true);
  return t;
}

// The trial balance, the last whole year's income statement and the balance sheet at that year's
// end on books made before, each the fastest of 20 calls, with their ratio to the trial balance.
int timeStatements(const std::filesystem::path& root) {
  BookServices books(root, DateTime::local(2022, 1, 1));
  const auto last = books.db().collection<JournalEntry>().filter().orgIdEqualTo(books.orgId()).sortByDesc("date").findFirst();
  if (!last) throw Error("no books in " + root.string());
  const int year = last->date.toLocal().year() - 1;
  const DateTime from = DateTime::local(year, 1, 1);
  const DateTime through = DateTime::local(year, 12, 31);
  const int64_t lines = [&] {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(books.db().handle(), "SELECT count(*) FROM \"JournalEntry_lines\"", -1, &s, nullptr);
    sqlite3_step(s);
    const int64_t n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
  }();
  ReportsService& reports = books.reports();
  (void)reports.getIncomeStatement(books.orgId(), from, through);  // the totals made if missing, caches warm
  const double trial = bestOf(20, [&] { (void)reports.getTrialBalance(books.orgId()); });
  const double income = bestOf(20, [&] { (void)reports.getIncomeStatement(books.orgId(), from, through); });
  const double balance = bestOf(20, [&] { (void)reports.getBalanceSheet(books.orgId(), through); });
  std::printf("\n%lld journal lines, time zone %s\n\n", static_cast<long long>(lines),
              std::getenv("TZ") ? std::getenv("TZ") : "of the system");
  std::printf("| statement | ms | ÷ trial balance |\n|---|---:|---:|\n");
  std::printf("| trial balance | %.2f | 1.0× |\n", trial);
  std::printf("| income statement %d | %.2f | %.1f× |\n", year, income, income / trial);
  std::printf("| balance sheet at %d-12-31 | %.2f | %.1f× |\n", year, balance, balance / trial);
  const std::vector<PlainRow> plain = statementsAgainstPlainQueries(books, std::to_string(lines), year, 20);
  printPlainRows(plain);
  for (const PlainRow& row : plain) {
    if (row.mismatched != 0) return 1;
  }
  return 0;
}

std::string machine() {
  utsname u{};
  uname(&u);
  std::string cpu = "unknown processor";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  return cpu + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores, " + u.sysname + " " + u.release;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path work;
  std::vector<int64_t> sizes = {100'000, 300'000, 1'000'000};
  uint64_t seed = SyntheticOrgOptions{}.seed;
  int64_t postingEntries = 20'000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--work" && hasValue) {
      work = argv[++i];
    } else if (arg == "--books" && hasValue) {
      try {
        return timeStatements(argv[++i]);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "quellix_compare: %s\n", e.what());
        return 1;
      }
    } else if (arg == "--sizes" && hasValue) {
      sizes.clear();
      std::stringstream in(argv[++i]);
      for (std::string item; std::getline(in, item, ',');) {
        const auto size = parseSize(item);
        if (!size) {
          std::fprintf(stderr, "unknown size %s\n", item.c_str());
          return 2;
        }
        sizes.push_back(*size);
      }
    } else if (arg == "--seed" && hasValue) {
      seed = std::stoull(argv[++i]);
    } else if (arg == "--posting-entries" && hasValue) {
      postingEntries = std::stoll(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: quellix_compare --work DIR [--sizes 100k,300k,1M] [--seed N] [--posting-entries N]\n");
      return 2;
    }
  }
  if (work.empty()) {
    std::fprintf(stderr, "usage: quellix_compare --work DIR [--sizes 100k,300k,1M] [--seed N] [--posting-entries N]\n");
    return 2;
  }
  try {
    std::vector<Row> rows;
    std::vector<PlainRow> plainRows;
    for (int64_t lines : sizes) {
      for (Row& row : compareSize(work, lines, seed, plainRows)) rows.push_back(std::move(row));
    }
    const Throughput posting = comparePosting(work, postingEntries);

    bool allMatch = true;
    std::printf("\nMachine: %s\n\n", machine().c_str());
    std::printf(
        "| lines | report | Quellix ms | hledger ms | hledger ÷ Quellix | hledger figures | ledger ms | ledger ÷ "
        "Quellix | ledger figures |\n");
    std::printf("|---|---|---:|---:|---:|---|---:|---:|---|\n");
    for (const Row& row : rows) {
      std::printf("| %s | %s | %.2f | %s | %s |\n", row.size.c_str(), row.report.c_str(), row.ours,
                  peerCells(row, row.hledger, row.hledgerMatch).c_str(),
                  peerCells(row, row.ledger, row.ledgerMatch).c_str());
      for (const auto* peer : {&row.hledger, &row.ledger}) {
        if (peer->ran && !peer->ok) {
          allMatch = false;
          std::fprintf(stderr, "%s %s: %s\n", row.size.c_str(), row.report.c_str(), peer->error.c_str());
        }
      }
      if ((row.hledger.ok && !row.hledgerMatch.matches()) || (row.ledger.ok && !row.ledgerMatch.matches())) {
        allMatch = false;
      }
    }
    printPlainRows(plainRows);
    for (const PlainRow& row : plainRows) {
      if (row.mismatched != 0) allMatch = false;
    }
    std::printf(
        "\n| posting, one write transaction per entry (%lld entries of 2–4 lines) | entries/s | share of bare SQLite "
        "|\n",
        static_cast<long long>(posting.entries));
    std::printf("|---|---:|---:|\n");
    std::printf("| AccountingService::recordTransaction | %.0f | %.0f%% |\n", posting.service,
                100 * posting.service / posting.bareWithTotals);
    std::printf("| bare SQLite, same tables, indexes and kept-total triggers (day, month, year) | %.0f | 100%% |\n",
                posting.bareWithTotals);
    std::printf("| bare SQLite, same tables and indexes, no triggers | %.0f | %.0f%% |\n", posting.bare,
                100 * posting.bare / posting.bareWithTotals);
    std::printf(
        "\nQuellix: fastest of 5 calls on the open database (against the plain queries: fastest of 20, taken in "
        "turn). hledger and ledger: one run each, reading the journal included (they have no database). Figures: "
        "every account within 0.005.\n");
    return allMatch ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quellix_compare: %s\n", e.what());
    return 1;
  }
}
