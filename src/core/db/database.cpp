#include "core/db/database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/db/errors.h"
#include "core/db/record_row.h"
#include "core/db/sql_builder.h"
#include "core/db/wal_checkpointer.h"
#include "core/util/case_fold.h"

namespace quellix::db {

namespace {
// Holds the change count and the marks; not a collection, so backups and watchers never see it.
constexpr const char* kMarksTable = "_QuellixMarks";
constexpr const char* kChangeCountMark = "changes";
// Built once: the count is raised on every commit that changed a row, a posting's hot path.
const std::string kCountChangeSql = std::string("INSERT INTO \"") + kMarksTable + "\" (name, value) VALUES (?, 1)" +
                                    " ON CONFLICT(name) DO UPDATE SET value = value + 1";
}  // namespace

struct Database::Watcher {
  CollectionInfo* collection = nullptr;
  std::optional<QuerySpec> query;  // none: the whole collection
  std::function<void()> onChange;
  bool alive = true;
};

struct Database::Registry {
  std::vector<std::shared_ptr<Watcher>> watchers;
};

// Hands out a cached prepared statement and resets it when the lease ends, so a statement
// never keeps a read open or holds on to bound values.
class Database::StatementLease {
 public:
  StatementLease(sqlite3_stmt* stmt, bool owned) : stmt_(stmt), statement_(stmt), owned_(owned) {}
  ~StatementLease() {
    if (owned_) {
      sqlite3_finalize(stmt_);
      return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;
  Statement& operator*() { return statement_; }
  Statement* operator->() { return &statement_; }
  int step() { return sqlite3_step(stmt_); }

 private:
  sqlite3_stmt* stmt_;
  Statement statement_;
  bool owned_;
};

namespace {

void foldFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  const std::string folded = foldCase(std::string_view(text, static_cast<size_t>(bytes)));
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

const char* sqlType(FieldKind kind) {
  switch (kind) {
    case FieldKind::real: return "REAL";
    case FieldKind::text:
    case FieldKind::textList:
    case FieldKind::enumByName: return "TEXT";
    default: return "INTEGER";
  }
}

std::string fieldList(const SchemaBase& schema, const std::string& prefix) {
  std::string out;
  for (const FieldDef& f : schema.fields()) out += ", " + prefix + quoteIdentifier(f.name);
  return out;
}

// The checkpointer of each writing connection, kept beside it (connections open and close on
// the UI thread and on workers).
std::mutex checkpointersMutex;
std::unordered_map<sqlite3*, std::unique_ptr<WalCheckpointer>> checkpointers;

WalCheckpointer* attachCheckpointer(sqlite3* db, const std::string& path) {
  auto checkpointer = std::make_unique<WalCheckpointer>(path);
  WalCheckpointer* raw = checkpointer.get();
  const std::lock_guard<std::mutex> lock(checkpointersMutex);
  checkpointers[db] = std::move(checkpointer);
  return raw;
}

WalCheckpointer* checkpointerOf(sqlite3* db) {
  const std::lock_guard<std::mutex> lock(checkpointersMutex);
  const auto it = checkpointers.find(db);
  return it == checkpointers.end() ? nullptr : it->second.get();
}

void detachCheckpointer(sqlite3* db) {
  std::unique_ptr<WalCheckpointer> checkpointer;
  {
    const std::lock_guard<std::mutex> lock(checkpointersMutex);
    const auto it = checkpointers.find(db);
    if (it == checkpointers.end()) return;
    checkpointer = std::move(it->second);
    checkpointers.erase(it);
  }
  sqlite3_wal_hook(db, nullptr, nullptr);
  checkpointer.reset();  // ends its thread and connection, outside the lock
}

// SQLite's default 2 MB cache sends large books back to the file for nearly every page; a cache
// of a quarter of the file (within bounds) keeps the hot indexes and totals in memory, and grows
// only as pages are actually read.
int64_t cacheKibibytesFor(const std::string& path) {
  constexpr int64_t kMinKiB = 8 * 1024;
  constexpr int64_t kMaxKiB = 128 * 1024;
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return kMinKiB;
  return std::clamp<int64_t>(static_cast<int64_t>(bytes / 4 / 1024), kMinKiB, kMaxKiB);
}

std::atomic<uint64_t> nextGeneration{1};

}  // namespace

Database::Database(std::string path, Scheduler* scheduler, DatabaseOptions options)
    : path_(std::move(path)),
      scheduler_(scheduler),
      options_(options),
      registry_(std::make_shared<Registry>()),
      generation_(nextGeneration++) {}

std::vector<std::shared_ptr<const SchemaBase>> Database::schemas() const {
  std::vector<std::shared_ptr<const SchemaBase>> out;
  out.reserve(collections_.size());
  for (const auto& c : collections_) out.push_back(c->schema);
  return out;
}

std::unique_ptr<Database> Database::open(const std::string& path,
                                         std::vector<std::shared_ptr<const SchemaBase>> collections,
                                         Scheduler* scheduler, DatabaseOptions options) {
  std::unique_ptr<Database> db(new Database(path, scheduler, options));
  const int flags = options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  const int rc = sqlite3_open_v2(path.c_str(), &db->db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const StorageError error = db->db_ ? storageErrorOf(db->db_, "The database could not be opened: ")
                                       : StorageError(std::string("The database could not be opened: ") +
                                                          sqlite3_errstr(rc),
                                                      storageFaultOf(rc, 0));
    sqlite3_close_v2(db->db_);
    db->db_ = nullptr;
    throw error;
  }
  sqlite3_extended_result_codes(db->db_, 1);
  sqlite3_create_function_v2(db->db_, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             foldFunction, nullptr, nullptr, nullptr);
  db->exec("PRAGMA busy_timeout = 5000");
  // The first read: a file that is no database, or books of a newer format, end the open here,
  // before anything could write to them.
  if (!options.readOnly && options.formatVersion > 0) {
    const int64_t found = db->formatVersion();
    if (found > options.formatVersion) {
      throw StorageError("The books were made by a newer version of the program (format " + std::to_string(found) +
                             "; this version reads up to format " + std::to_string(options.formatVersion) + ").",
                         StorageFault::newerFormat);
    }
  }
  if (options.checkIntact) db->checkIntact();
  db->exec("PRAGMA cache_size = -" + std::to_string(cacheKibibytesFor(path)));
  if (!options.readOnly) {
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = NORMAL");
    // The log is copied back by a thread of its own, not by whichever commit fills it.
    sqlite3_wal_hook(
        db->db_,
        [](void* checkpointer, sqlite3* handle, const char*, int pages) {
          if (static_cast<WalCheckpointer*>(checkpointer)->logGrew(pages)) {
            sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
          }
          return SQLITE_OK;
        },
        attachCheckpointer(db->db_, path));
    if (options.holdCheckpoints) checkpointerOf(db->db_)->hold(true);
    if (options.maxSizeBytes > 0) {
      int64_t pageSize = 4096;
      {
        auto lease = db->statement("PRAGMA page_size");
        if (lease.step() == SQLITE_ROW) pageSize = lease->getInt(0);
      }
      db->exec("PRAGMA max_page_count = " + std::to_string(std::max<int64_t>(1, options.maxSizeBytes / pageSize)));
    }
  }
  for (auto& schema : collections) {
    auto info = std::make_unique<CollectionInfo>(CollectionInfo{schema, schema->recordType(), {}, {}, {}, {}, {}, {}});
    db->prepareCollection(*info);
    db->byType_[info->type] = info.get();
    db->collections_.push_back(std::move(info));
  }
  if (!options.readOnly) {
    db->createSchema();
    db->exec(std::string("CREATE TABLE IF NOT EXISTS \"") + kMarksTable + "\" (name TEXT PRIMARY KEY, value INTEGER)");
  }
  return db;
}

Database::~Database() { close(); }

void Database::close() {
  if (db_ == nullptr) return;
  if (depth_ > 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    depth_ = 0;
    touched_.clear();
  }
  for (auto& w : registry_->watchers) w->alive = false;
  registry_->watchers.clear();
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  // Books not yet known sound, or found damaged, keep their log beside them: copying it back on
  // closing would write into a file that must stay as it was found.
  const bool keepLog = checkpointsHeld() || knownDamaged(sqlite3_db_filename(db_, "main"));
  if (keepLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The checkpointer's connection goes first, so closing this last one still checkpoints and
  // removes the log.
  detachCheckpointer(db_);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

CollectionInfo& Database::info(std::type_index type) {
  auto it = byType_.find(type);
  if (it == byType_.end()) throw std::logic_error("collection not opened in this database");
  return *it->second;
}

CollectionInfo& Database::infoByName(std::string_view name) {
  for (auto& c : collections_)
    if (c->schema->name() == name) return *c;
  throw std::logic_error("collection not opened in this database: " + std::string(name));
}

void Database::exec(const std::string& sql) {
  if (db_ == nullptr) throw StorageError("The database is closed.");
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    sqlite3_free(error);
    if (depth_ > 0) poisoned_ = true;
    throw storageErrorOf(db_, "The database could not run a command: ");
  }
}

bool Database::hasTables(const std::string& fromList) const {
  if (db_ == nullptr) return false;
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, ("SELECT 1 FROM " + fromList + " LIMIT 0").c_str(), -1, &stmt, nullptr);
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK;
}

int64_t Database::runWrite(const std::string& sql, std::initializer_list<int64_t> params) {
  requireWrite("runWrite");
  auto lease = statement(sql);
  int index = 1;
  for (const int64_t value : params) lease->bindInt(index++, value);
  if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "store");
  return sqlite3_last_insert_rowid(db_);
}

Database::StatementLease Database::statement(const std::string& sql) {
  if (db_ == nullptr) throw StorageError("The database is closed.");
  auto prepare = [&](unsigned flags) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), flags, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, "prepare");
    return stmt;
  };
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    it = statements_.emplace(sql, prepare(SQLITE_PREPARE_PERSISTENT)).first;
  } else if (sqlite3_stmt_busy(it->second)) {
    // The cached statement is in use further up the stack (a read inside a read): use a private one.
    return StatementLease(prepare(0), true);
  }
  return StatementLease(it->second, false);
}

void Database::fail(int code, const std::string& context) {
  if (depth_ > 0) poisoned_ = true;
  if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
    throw UniqueConstraintError("Another record already has the same unique key (" + std::string(sqlite3_errmsg(db_)) +
                                ").");
  }
  if ((code & 0xFF) == SQLITE_FULL) throw storageErrorOf(db_, "The database is full: ");
  throw storageErrorOf(db_, "The database failed (" + context + "): ");
}

void Database::requireWrite(const char* operation) const {
  if (options_.readOnly) throw std::logic_error(std::string(operation) + " on a read-only database");
  if (depth_ == 0) throw std::logic_error(std::string(operation) + " outside a write transaction");
}

namespace {

// The values of an inserted row: "?1" for the id when `withId`, a numbered parameter for each
// field, then "fold(?k)" for each folded field, k its field's parameter, so that the copy is
// made from the value bound for the field.
std::string rowValues(const SchemaBase& s, bool withId, int firstField) {
  std::string out = withId ? "?1" : "";
  for (size_t i = 0; i < s.fields().size(); ++i) {
    out += (out.empty() ? "?" : ", ?") + std::to_string(firstField + static_cast<int>(i));
  }
  for (const std::string& name : s.foldedFields()) {
    out += ", fold(?" + std::to_string(firstField + s.fieldIndex(name)) + ")";
  }
  return out;
}

}  // namespace

void Database::prepareCollection(CollectionInfo& c) {
  const SchemaBase& s = *c.schema;
  const std::string table = quoteIdentifier(s.name());
  c.selectColumns = recordColumns(s, "t");
  std::string names;
  for (size_t i = 0; i < s.fields().size(); ++i) names += (i ? ", " : "") + quoteIdentifier(s.fields()[i].name);
  c.insertSql =
      "INSERT INTO " + table + " (" + names + foldedColumnList(s) + ") VALUES (" + rowValues(s, false, 1) + ")";
  if (s.fields().empty()) c.insertSql = "INSERT INTO " + table + " DEFAULT VALUES";
  std::string updates;
  for (size_t i = 0; i < s.fields().size(); ++i) {
    const std::string q = quoteIdentifier(s.fields()[i].name);
    updates += (i ? ", " : "") + q + " = excluded." + q;
  }
  for (const std::string& name : s.foldedFields()) {
    const std::string q = quoteIdentifier(foldedColumnName(name));
    updates += ", " + q + " = excluded." + q;
  }
  c.upsertSql = "INSERT INTO " + table + " (id" + fieldList(s, "") + foldedColumnList(s) + ") VALUES (" +
                rowValues(s, true, 2) + ") ON CONFLICT(id) DO " +
                (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates);
  if (!s.fields().empty()) {
    c.sameFieldsSql = "SELECT ";
    for (size_t i = 0; i < s.fields().size(); ++i) {
      c.sameFieldsSql += (i ? ", " : "") + quoteIdentifier(s.fields()[i].name) + " IS ?";
    }
    c.sameFieldsSql += " FROM " + table + " WHERE id = ?";
  }
  for (const ChildListDef& child : s.children()) {
    const std::string childTable = quoteIdentifier(childTableName(s, child));
    c.childInsertSql.push_back(
        "INSERT INTO " + childTable + " (_parent, _pos" + fieldList(*child.schema, "") +
        foldedColumnList(*child.schema) + ") VALUES (?1, ?2" +
        (child.schema->fields().empty() ? std::string() : ", " + rowValues(*child.schema, false, 3)) + ")");
    std::string columns;
    for (size_t i = 0; i < child.schema->fields().size(); ++i)
      columns += (i ? ", " : "") + quoteIdentifier(child.schema->fields()[i].name);
    if (columns.empty()) columns = "_pos";
    c.childSelectSql.push_back("SELECT " + columns + " FROM " + childTable + " WHERE _parent = ? ORDER BY _pos");
  }
}

void Database::createSchema() {
  auto addMissingColumns = [this](const std::string& table, const SchemaBase& schema) {
    std::set<std::string> existing;
    {
      auto lease = statement("PRAGMA table_info(" + quoteIdentifier(table) + ")");
      while (lease.step() == SQLITE_ROW) existing.insert(std::string(lease->getText(1)));
    }
    for (const FieldDef& f : schema.fields()) {
      if (existing.count(f.name) == 0)
        exec("ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " + quoteIdentifier(f.name) + " " + sqlType(f.kind));
    }
    // Books written before a field kept its folded copy get the copy of every row now.
    for (const std::string& name : schema.foldedFields()) {
      const std::string column = quoteIdentifier(foldedColumnName(name));
      if (existing.count(foldedColumnName(name)) != 0) continue;
      exec("ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " + column + " TEXT");
      exec("UPDATE " + quoteIdentifier(table) + " SET " + column + " = fold(" + quoteIdentifier(name) + ")");
    }
  };
  auto createIndexes = [this](const std::string& table, const SchemaBase& schema) {
    for (const IndexDef& index : schema.indexes()) {
      std::string columns;
      for (const IndexField& f : index.fields) {
        const FieldDef& field = schema.field(f.field);
        const bool folded = !f.caseSensitive && field.kind == FieldKind::text;
        columns += columns.empty() ? "" : ", ";
        columns += quoteIdentifier(folded ? foldedColumnName(field.name) : field.name);
      }
      const std::string indexName = table + "_" + index.name;
      const std::string name = quoteIdentifier(indexName);
      const std::string condition = index.where.empty() ? "" : " WHERE " + index.where;
      if (!condition.empty()) {
        // Books opened by an earlier version may hold this index over every row, made without
        // its condition: a query repeating the condition then walks all of it. It is made again.
        bool withoutCondition = false;
        {
          auto lease = statement("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
          lease->bindText(1, indexName);
          withoutCondition =
              lease.step() == SQLITE_ROW && std::string(lease->getText(0)).find(condition) == std::string::npos;
        }
        if (withoutCondition) exec("DROP INDEX " + name);
      }
      exec(std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + name + " ON " +
           quoteIdentifier(table) + " (" + columns + ")" + condition);
    }
  };
  // Indexes and triggers of earlier books that call fold() themselves: no other SQLite tool can
  // check or recover a file holding them. Their replacements read the folded columns; the
  // triggers are made again by their owners when the books open.
  auto dropFoldingObjects = [this] {
    std::vector<std::pair<std::string, std::string>> objects;
    {
      auto lease = statement(
          "SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger', 'view') AND sql LIKE '%fold(%'");
      while (lease.step() == SQLITE_ROW) objects.emplace_back(lease->getText(0), lease->getText(1));
    }
    for (const auto& [type, name] : objects) {
      exec("DROP " +
           std::string(type == "index"     ? "INDEX"
                       : type == "trigger" ? "TRIGGER"
                                           : "VIEW") +
           " IF EXISTS " + quoteIdentifier(name));
    }
  };

  exec("BEGIN IMMEDIATE");
  try {
    // Marked in the same transaction that brings the tables up to date, so books are never
    // marked current without their tables, nor left current without their mark.
    if (options_.formatVersion > 0 && formatVersion() < options_.formatVersion) {
      exec("PRAGMA user_version = " + std::to_string(options_.formatVersion));
    }
    dropFoldingObjects();
    for (auto& c : collections_) {
      const SchemaBase& s = *c->schema;
      exec("CREATE TABLE IF NOT EXISTS " + quoteIdentifier(s.name()) + " (id INTEGER PRIMARY KEY AUTOINCREMENT)");
      addMissingColumns(s.name(), s);
      createIndexes(s.name(), s);
      for (const ChildListDef& child : s.children()) {
        const std::string table = childTableName(s, child);
        exec("CREATE TABLE IF NOT EXISTS " + quoteIdentifier(table) + " (_parent INTEGER, _pos INTEGER)");
        addMissingColumns(table, *child.schema);
        exec("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(table + "__parent") + " ON " + quoteIdentifier(table) +
             " (_parent, _pos)");
        createIndexes(table, *child.schema);
      }
    }
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// ---- transactions ----

void Database::requireSound() {
  if (knownDamaged(sqlite3_db_filename(db_, "main"))) {
    throw StorageError("The database file is damaged; nothing more is written to it.", StorageFault::damaged);
  }
}

void Database::begin() {
  if (options_.readOnly) throw std::logic_error("write transaction on a read-only database");
  if (db_ == nullptr) throw StorageError("The database is closed.");
  if (depth_ > 0) {
    ++depth_;
    return;
  }
  requireSound();
  ++depth_;
  poisoned_ = false;
  touched_.clear();
  changesAtBegin_ = sqlite3_total_changes64(db_);
  // Prepared once, like COMMIT: a posting is small enough for parsing these to show.
  const int rc = statement("BEGIN IMMEDIATE").step();
  if (rc != SQLITE_DONE) {
    depth_ = 0;
    fail(rc, "begin");
  }
}

void Database::commitOutermost() {
  if (poisoned_) {
    rollbackOutermost();
    throw Error("The changes were not saved because a step of them failed.");
  }
  if (sqlite3_total_changes64(db_) != changesAtBegin_) {
    // Counted inside the transaction, so the count and the data it counts commit together.
    auto lease = statement(kCountChangeSql);
    lease->bindText(1, kChangeCountMark);
    if (const int counted = lease.step(); counted != SQLITE_DONE) {
      const StorageError error = storageErrorOf(db_, "The database failed (count the changes): ");
      rollbackOutermost();
      throw error;
    }
  }
  const int rc = statement("COMMIT").step();
  if (rc != SQLITE_DONE) {
    const StorageError error = storageErrorOf(db_, "The changes could not be saved: ");
    rollbackOutermost();
    throw error;
  }
  depth_ = 0;
  auto touched = std::move(touched_);
  touched_.clear();
  notifyAfterCommit(std::move(touched));
}

void Database::rollbackOutermost() {
  if (db_ != nullptr) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  depth_ = 0;
  poisoned_ = false;
  touched_.clear();
}

WriteTxn::WriteTxn(Database& db) : db_(db) { db_.begin(); }

WriteTxn::~WriteTxn() {
  if (done_) return;
  if (db_.depth_ == 1) {
    db_.rollbackOutermost();
  } else if (db_.depth_ > 1) {
    --db_.depth_;
    db_.poisoned_ = true;
  }
}

void WriteTxn::commit() {
  if (done_) return;
  done_ = true;
  if (db_.depth_ > 1) {
    --db_.depth_;
    return;
  }
  db_.commitOutermost();
}

// ---- format and health ----

int64_t Database::formatVersion() {
  auto lease = statement("PRAGMA user_version");
  const int rc = lease.step();
  if (rc != SQLITE_ROW) fail(rc, "read the format");
  return lease->getInt(0);
}

void Database::checkIntact(const std::function<bool()>& stop) {
  if (db_ == nullptr) throw StorageError("The database is closed.");
  // Asked to stop before it began (the program is leaving): not begun at all. The watcher below
  // could otherwise start only after a short check had ended, and the check would pass for one
  // that was never asked to stop.
  if (stop && stop()) throw StorageError("The check of the books was stopped before it ended.");
  // The check is one long step of the engine, deaf to a progress handler: a watcher interrupts
  // it from outside once `stop` says so. A check interrupted may end with a verdict made of
  // what it did not get to see, which says nothing of the file.
  struct Watcher {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> interrupted{false};
    std::thread thread;
  } watcher;
  if (stop) {
    watcher.thread = std::thread([this, &stop, &watcher] {
      std::unique_lock<std::mutex> lock(watcher.mutex);
      while (!watcher.done) {
        if (stop()) {
          watcher.interrupted = true;
          sqlite3_interrupt(db_);
        }
        watcher.wake.wait_for(lock, std::chrono::milliseconds(50));
      }
    });
  }
  auto endWatch = [&watcher] {
    if (!watcher.thread.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(watcher.mutex);
      watcher.done = true;
    }
    watcher.wake.notify_one();
    watcher.thread.join();
  };
  int rc = SQLITE_OK;
  std::string verdict;
  try {
    // quick_check reads every page and checks each b-tree's structure, without comparing the
    // indexes' entries to their rows: linear in the file's size, not in rows times indexes.
    auto lease = statement("PRAGMA quick_check(1)");
    rc = lease.step();
    if (rc == SQLITE_ROW) verdict = lease->getText(0);
  } catch (...) {
    endWatch();
    throw;
  }
  endWatch();
  if (watcher.interrupted || (rc & 0xFF) == SQLITE_INTERRUPT) {
    throw StorageError("The check of the books was stopped before it ended.");
  }
  if (rc != SQLITE_ROW) fail(rc, "check the books");
  if (verdict != "ok") {
    noteDamaged(sqlite3_db_filename(db_, "main"));
    throw StorageError("The database file is damaged: " + verdict, StorageFault::damaged);
  }
}

void Database::releaseCheckpoints() {
  if (db_ == nullptr) return;
  if (WalCheckpointer* checkpointer = checkpointerOf(db_)) checkpointer->hold(false);
}

bool Database::checkpointsHeld() const {
  if (db_ == nullptr) return false;
  const WalCheckpointer* checkpointer = checkpointerOf(db_);
  return checkpointer != nullptr && checkpointer->held();
}

// ---- change count and marks ----

int64_t Database::changeCount() { return mark(kChangeCountMark).value_or(0); }

std::optional<int64_t> Database::mark(const std::string& name) {
  if (db_ == nullptr) throw StorageError("The database is closed.");
  if (options_.readOnly) {
    // A file no writer has opened since marks were kept has no table for them yet.
    sqlite3_stmt* probe = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db_, (std::string("SELECT 1 FROM \"") + kMarksTable + "\"").c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (prepared != SQLITE_OK) return std::nullopt;
  }
  auto lease = statement(std::string("SELECT value FROM \"") + kMarksTable + "\" WHERE name = ?");
  lease->bindText(1, name);
  const int rc = lease.step();
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail(rc, "read a mark");
  return lease->getInt(0);
}

void Database::setMark(const std::string& name, int64_t value) {
  if (options_.readOnly) throw std::logic_error("setMark on a read-only database");
  if (db_ == nullptr) throw StorageError("The database is closed.");
  if (depth_ == 0) requireSound();
  auto lease = statement(std::string("INSERT INTO \"") + kMarksTable + "\" (name, value) VALUES (?, ?)" +
                         " ON CONFLICT(name) DO UPDATE SET value = excluded.value");
  lease->bindText(1, name);
  lease->bindInt(2, value);
  if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "store a mark");
  // Inside a transaction the mark is no change of the data either.
  if (depth_ > 0) changesAtBegin_ += sqlite3_changes64(db_);
}

// ---- watchers ----

Subscription Database::watchCollection(const CollectionInfo& collection, std::function<void()> onChange) {
  auto watcher = std::make_shared<Watcher>();
  watcher->collection = const_cast<CollectionInfo*>(&collection);
  watcher->onChange = std::move(onChange);
  registry_->watchers.push_back(watcher);
  std::weak_ptr<Registry> registry = registry_;
  std::weak_ptr<Watcher> weak = watcher;
  return Subscription([registry, weak] {
    auto w = weak.lock();
    if (!w) return;
    w->alive = false;
    if (auto r = registry.lock()) std::erase(r->watchers, w);
  });
}

Subscription Database::watchQuery(const CollectionInfo& collection, QuerySpec query, std::function<void()> onChange,
                                  bool fireImmediately) {
  query.sorts.clear();
  query.offset.reset();
  query.limit.reset();
  Subscription subscription = watchCollection(collection, std::move(onChange));
  auto& watcher = registry_->watchers.back();
  watcher->query = std::move(query);
  if (fireImmediately) {
    std::weak_ptr<Watcher> weak = watcher;
    auto deliver = [weak] {
      if (auto w = weak.lock(); w && w->alive) w->onChange();
    };
    if (scheduler_ != nullptr) {
      scheduler_->post(deliver);
    } else {
      deliver();
    }
  }
  return subscription;
}

namespace {
bool isUnfiltered(const QuerySpec& q) {
  return q.where.op == Condition::Op::allOf && q.where.children.empty();
}
}  // namespace

void Database::touch(CollectionInfo& c, int64_t id, bool existing) {
  Touched& t = touched_[&c];
  // After a clear every watcher of the collection is told anyway: a restore writing the whole
  // table neither runs the watchers' queries per record nor keeps the ids.
  if (t.cleared) return;
  t.ids.push_back(id);
  if (!existing) return;
  // A change can move a record out of a watched query; remember which queries it was in.
  for (auto& w : registry_->watchers) {
    if (w->collection != &c || !w->query || isUnfiltered(*w->query)) continue;
    if (std::find(t.preMatched.begin(), t.preMatched.end(), w) != t.preMatched.end()) continue;
    SqlBuilder b;
    b.sql = "SELECT 1 FROM " + quoteIdentifier(c.schema->name()) + " t WHERE t.id = ? AND ";
    b.params.push_back(id);
    b.where(*c.schema, w->query->where, "t", c.schema->name());
    auto lease = statement(b.sql);
    bindParams(*lease, b.params);
    if (lease.step() == SQLITE_ROW) t.preMatched.push_back(w);
  }
}

void Database::notifyAfterCommit(std::map<CollectionInfo*, Touched> touched) {
  std::vector<std::shared_ptr<Watcher>> due;
  for (auto& [collection, t] : touched) {
    std::vector<int64_t> ids = t.ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (auto& w : registry_->watchers) {
      if (w->collection != collection) continue;
      bool fire = !w->query || t.cleared || isUnfiltered(*w->query) ||
                  std::find(t.preMatched.begin(), t.preMatched.end(), w) != t.preMatched.end();
      for (size_t start = 0; !fire && start < ids.size(); start += 500) {
        const size_t end = std::min(ids.size(), start + 500);
        SqlBuilder b;
        b.sql = "SELECT 1 FROM " + quoteIdentifier(collection->schema->name()) + " t WHERE t.id IN (" +
                placeholders(end - start) + ") AND ";
        for (size_t i = start; i < end; ++i) b.params.push_back(ids[i]);
        b.where(*collection->schema, w->query->where, "t", collection->schema->name());
        b.sql += " LIMIT 1";
        auto lease = statement(b.sql);
        bindParams(*lease, b.params);
        fire = lease.step() == SQLITE_ROW;
      }
      if (fire) due.push_back(w);
    }
  }
  for (auto& w : due) {
    std::weak_ptr<Watcher> weak = w;
    auto deliver = [weak] {
      if (auto live = weak.lock(); live && live->alive) live->onChange();
    };
    if (scheduler_ != nullptr) {
      scheduler_->post(deliver);
    } else {
      deliver();
    }
  }
}

// ---- records ----

void Database::writeChildren(CollectionInfo& c, int64_t id, const void* record, bool replace) {
  const SchemaBase& s = *c.schema;
  for (size_t k = 0; k < s.children().size(); ++k) {
    const ChildListDef& child = s.children()[k];
    if (replace) {
      auto lease = statement("DELETE FROM " + quoteIdentifier(childTableName(s, child)) + " WHERE _parent = ?");
      lease->bindInt(1, id);
      if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "delete embedded rows");
    }
    const size_t n = child.size(record);
    if (n == 0) continue;
    auto lease = statement(c.childInsertSql[k]);
    for (size_t i = 0; i < n; ++i) {
      const void* element = child.at(record, i);
      lease->bindInt(1, id);
      lease->bindInt(2, static_cast<int64_t>(i));
      const auto& fields = child.schema->fields();
      for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(*lease, static_cast<int>(f) + 3, element);
      if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "store embedded rows");
      sqlite3_reset(lease->raw());
    }
  }
}

void Database::readChildren(CollectionInfo& c, int64_t id, void* record) {
  const SchemaBase& s = *c.schema;
  for (size_t k = 0; k < s.children().size(); ++k) {
    const ChildListDef& child = s.children()[k];
    child.clear(record);
    auto lease = statement(c.childSelectSql[k]);
    lease->bindInt(1, id);
    const auto& fields = child.schema->fields();
    int rc;
    while ((rc = lease.step()) == SQLITE_ROW) {
      void* element = child.append(record);
      for (size_t f = 0; f < fields.size(); ++f) fields[f].read(*lease, static_cast<int>(f), element);
    }
    if (rc != SQLITE_DONE) fail(rc, "read embedded rows");
  }
}

void Database::putRecord(CollectionInfo& c, void* record) {
  requireWrite("put");
  const SchemaBase& s = *c.schema;
  const int64_t id = s.getId(record);
  const auto& fields = s.fields();
  if (id == kAutoIncrement) {
    int64_t newId;
    {
      auto lease = statement(c.insertSql);
      for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(*lease, static_cast<int>(f) + 1, record);
      if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "insert");
      newId = sqlite3_last_insert_rowid(db_);
    }
    s.setId(record, newId);
    writeChildren(c, newId, record, false);
    touch(c, newId, false);
    return;
  }
  touch(c, id, true);
  // A stored record gets only the fields that differ written. Writing the whole row would
  // rewrite the entry of every index even where its fields stay as they were, and each such
  // index page is one more page for the commit to write (a posting moves the balance of ledgers
  // with three indexes). False when no record has this id yet.
  const auto updateChangedFields = [&]() -> bool {
    if (fields.empty()) return false;
    const std::string table = quoteIdentifier(s.name());
    std::vector<size_t> changed;
    {
      auto lease = statement(c.sameFieldsSql);
      for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(*lease, static_cast<int>(f) + 1, record);
      lease->bindInt(static_cast<int>(fields.size()) + 1, id);
      const int rc = lease.step();
      if (rc == SQLITE_DONE) return false;
      if (rc != SQLITE_ROW) fail(rc, "read");
      for (size_t f = 0; f < fields.size(); ++f) {
        if (lease->getInt(static_cast<int>(f)) == 0) changed.push_back(f);
      }
    }
    if (changed.empty()) return true;
    std::string update = "UPDATE " + table + " SET ";
    for (size_t i = 0; i < changed.size(); ++i) {
      const std::string& name = fields[changed[i]].name;
      const std::string parameter = "?" + std::to_string(i + 1);
      update += (i ? ", " : "") + quoteIdentifier(name) + " = " + parameter;
      if (s.keepsFolded(name)) update += ", " + quoteIdentifier(foldedColumnName(name)) + " = fold(" + parameter + ")";
    }
    auto lease = statement(update + " WHERE id = ?" + std::to_string(changed.size() + 1));
    for (size_t i = 0; i < changed.size(); ++i) fields[changed[i]].bind(*lease, static_cast<int>(i) + 1, record);
    lease->bindInt(static_cast<int>(changed.size()) + 1, id);
    if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "store");
    return true;
  };
  if (!updateChangedFields()) {
    auto lease = statement(c.upsertSql);
    lease->bindInt(1, id);
    for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(*lease, static_cast<int>(f) + 2, record);
    if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "store");
  }
  writeChildren(c, id, record, true);
}

std::string recordColumns(const SchemaBase& schema, const std::string& alias) {
  return alias + ".id" + fieldList(schema, alias + ".");
}

void readRecordColumns(const SchemaBase& schema, const Statement& stmt, int first, void* record) {
  schema.setId(record, stmt.getInt(first));
  for (const FieldDef& field : schema.fields()) field.read(stmt, ++first, record);
}

namespace {
void readRow(const SchemaBase& s, Statement& stmt, void* record) { readRecordColumns(s, stmt, 0, record); }
}  // namespace

bool Database::readRecord(CollectionInfo& c, int64_t id, void* record) {
  {
    auto lease = statement("SELECT " + c.selectColumns + " FROM " + quoteIdentifier(c.schema->name()) +
                           " t WHERE t.id = ?");
    lease->bindInt(1, id);
    const int rc = lease.step();
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail(rc, "read");
    readRow(*c.schema, *lease, record);
  }
  readChildren(c, id, record);
  return true;
}

void Database::select(CollectionInfo& c, const QuerySpec& query, const std::function<void*()>& newRecord) {
  SqlBuilder b;
  b.sql = "SELECT " + c.selectColumns + " FROM " + quoteIdentifier(c.schema->name()) + " t WHERE ";
  b.where(*c.schema, query.where, "t", c.schema->name());
  b.orderBy(*c.schema, query.sorts, "t");
  if (query.limit || query.offset) {
    b.sql += " LIMIT ? OFFSET ?";
    b.params.push_back(query.limit.value_or(-1));
    b.params.push_back(query.offset.value_or(0));
  }
  auto lease = statement(b.sql);
  bindParams(*lease, b.params);
  const bool hasChildren = !c.schema->children().empty();
  int rc;
  while ((rc = lease.step()) == SQLITE_ROW) {
    void* record = newRecord();
    readRow(*c.schema, *lease, record);
    if (hasChildren) readChildren(c, lease->getInt(0), record);
  }
  if (rc != SQLITE_DONE) fail(rc, "query");
}

std::vector<int64_t> Database::selectIds(CollectionInfo& c, const QuerySpec& query) {
  SqlBuilder b;
  b.sql = "SELECT t.id FROM " + quoteIdentifier(c.schema->name()) + " t WHERE ";
  b.where(*c.schema, query.where, "t", c.schema->name());
  b.orderBy(*c.schema, query.sorts, "t");
  if (query.limit || query.offset) {
    b.sql += " LIMIT ? OFFSET ?";
    b.params.push_back(query.limit.value_or(-1));
    b.params.push_back(query.offset.value_or(0));
  }
  auto lease = statement(b.sql);
  bindParams(*lease, b.params);
  std::vector<int64_t> ids;
  int rc;
  while ((rc = lease.step()) == SQLITE_ROW) ids.push_back(lease->getInt(0));
  if (rc != SQLITE_DONE) fail(rc, "query");
  return ids;
}

int64_t Database::count(CollectionInfo& c, const QuerySpec& query) {
  SqlBuilder b;
  const std::string table = quoteIdentifier(c.schema->name());
  if (query.limit || query.offset) {
    b.sql = "SELECT count(*) FROM (SELECT t.id FROM " + table + " t WHERE ";
    b.where(*c.schema, query.where, "t", c.schema->name());
    b.sql += " LIMIT ? OFFSET ?)";
    b.params.push_back(query.limit.value_or(-1));
    b.params.push_back(query.offset.value_or(0));
  } else {
    b.sql = "SELECT count(*) FROM " + table + " t WHERE ";
    b.where(*c.schema, query.where, "t", c.schema->name());
  }
  auto lease = statement(b.sql);
  bindParams(*lease, b.params);
  if (const int rc = lease.step(); rc != SQLITE_ROW) fail(rc, "count");
  return lease->getInt(0);
}

bool Database::deleteRecord(CollectionInfo& c, int64_t id) {
  requireWrite("delete");
  touch(c, id, true);
  for (const ChildListDef& child : c.schema->children()) {
    auto lease = statement("DELETE FROM " + quoteIdentifier(childTableName(*c.schema, child)) + " WHERE _parent = ?");
    lease->bindInt(1, id);
    if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "delete embedded rows");
  }
  auto lease = statement("DELETE FROM " + quoteIdentifier(c.schema->name()) + " WHERE id = ?");
  lease->bindInt(1, id);
  if (const int rc = lease.step(); rc != SQLITE_DONE) fail(rc, "delete");
  return sqlite3_changes(db_) > 0;
}

void Database::clear(CollectionInfo& c) {
  requireWrite("clear");
  for (const ChildListDef& child : c.schema->children()) exec("DELETE FROM " + quoteIdentifier(childTableName(*c.schema, child)));
  exec("DELETE FROM " + quoteIdentifier(c.schema->name()));
  touched_[&c].cleared = true;
}

bool Database::lookupUnique(CollectionInfo& c, std::string_view indexName, const std::vector<Value>& values,
                            void* record) {
  const SchemaBase& s = *c.schema;
  const IndexDef* index = nullptr;
  for (const IndexDef& i : s.indexes())
    if (i.name == indexName) index = &i;
  if (index == nullptr || index->fields.size() != values.size())
    throw std::logic_error("no index " + std::string(indexName) + " with " + std::to_string(values.size()) + " fields");
  QuerySpec q;
  for (size_t i = 0; i < values.size(); ++i) {
    Condition cond;
    cond.op = Condition::Op::equalTo;
    cond.field = index->fields[i].field;
    cond.caseSensitive = index->fields[i].caseSensitive;
    cond.value = values[i];
    q.where.children.push_back(std::move(cond));
  }
  q.limit = 1;
  bool found = false;
  select(c, q, [&]() -> void* {
    found = true;
    return record;
  });
  return found;
}

Json Database::readProperty(CollectionInfo& c, int64_t id, int position) {
  const SchemaBase& s = *c.schema;
  const int fieldCount = static_cast<int>(s.fields().size());
  const int total = fieldCount + static_cast<int>(s.children().size());
  if (position < 0 || position >= total) throw Error("Unknown property with id " + std::to_string(position));
  if (position < fieldCount) {
    const FieldDef& field = s.fields()[static_cast<size_t>(position)];
    auto lease = statement("SELECT " + quoteIdentifier(field.name) + " FROM " + quoteIdentifier(s.name()) +
                           " WHERE id = ?");
    lease->bindInt(1, id);
    const int rc = lease.step();
    if (rc == SQLITE_DONE) return Json(nullptr);
    if (rc != SQLITE_ROW) fail(rc, "read property");
    // Read into a scratch record of the right type through the record's own factory.
    auto scratch = s.newRecord();
    field.read(*lease, 0, scratch.get());
    return field.toJson(scratch.get());
  }
  auto scratch = s.newRecord();
  if (!readRecord(c, id, scratch.get())) return Json(nullptr);
  const ChildListDef& child = s.children()[static_cast<size_t>(position - fieldCount)];
  Json out = Json::array();
  for (size_t i = 0; i < child.size(scratch.get()); ++i) {
    const void* element = child.at(scratch.get(), i);
    Json item = Json::object();
    for (const FieldDef& f : child.schema->fields()) item[f.name] = f.toJson(element);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quellix::db
