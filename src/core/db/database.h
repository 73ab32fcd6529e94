#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/db/query_spec.h"
#include "core/db/schema.h"
#include "core/db/statement.h"
#include "core/util/json.h"
#include "core/util/scheduler.h"
#include "core/util/subscription.h"

namespace quellix::db {

template <typename T>
class Collection;

struct DatabaseOptions {
  // Upper bound on the file's size; 0 leaves SQLite's own limit.
  int64_t maxSizeBytes = 0;
  bool readOnly = false;
  // The books' format version this program writes (SQLite's user_version), 0 for none. Books of
  // a higher version are refused unopened (a StorageError of StorageFault::newerFormat); lower
  // ones are marked current in the transaction that brings their tables up to date.
  int64_t formatVersion = 0;
  // Whether the open reads the whole file for damage (checkIntact) before anything writes to it.
  bool checkIntact = false;
  // Books not checked as they open: what is written stays in the log, and the log is not copied
  // back into the file (not even on closing) until `releaseCheckpoints`, once a check found the
  // file sound. Damage found meanwhile thus leaves the file as it was found.
  bool holdCheckpoints = false;
};

// A collection as the database keeps it: its schema and the SQL derived from it.
struct CollectionInfo {
  std::shared_ptr<const SchemaBase> schema;
  std::type_index type;
  std::string selectColumns;  // "id", then every field, quoted
  std::string insertSql;      // new record, id assigned by the database
  std::string upsertSql;      // record with a real id
  std::string sameFieldsSql;  // whether each stored field equals the one bound, by id
  std::vector<std::string> childInsertSql;
  std::vector<std::string> childSelectSql;
};

// One SQLite file holding one table per collection. Used on one thread (the UI thread); a
// worker reads through a second connection opened read-only.
class Database {
 public:
  // Opens (creating when needed) the file with these collections, in this order. Watchers are
  // told through `scheduler` after each commit; without one they are told at once.
  static std::unique_ptr<Database> open(const std::string& path, std::vector<std::shared_ptr<const SchemaBase>> collections,
                                        Scheduler* scheduler, DatabaseOptions options = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  bool readOnly() const { return options_.readOnly; }
  // Different for every database opened in this process, so a cached connection to an earlier
  // one is never taken for a connection to this one.
  uint64_t generation() const { return generation_; }
  std::vector<std::shared_ptr<const SchemaBase>> schemas() const;

  template <typename T>
  Collection<T> collection();

  const std::vector<std::unique_ptr<CollectionInfo>>& collections() const { return collections_; }
  CollectionInfo& info(std::type_index type);
  CollectionInfo& infoByName(std::string_view name);

  // Runs `work` inside one write transaction (joining the one already open) and returns its result.
  template <typename F>
  auto write(F&& work);
  bool inWriteTransaction() const { return depth_ > 0; }

  // Tells `onChange` after every committed transaction that changed the collection.
  Subscription watchCollection(const CollectionInfo& collection, std::function<void()> onChange);
  // Tells `onChange` after every committed transaction that changed a record the query covers,
  // before or after the change. With `fireImmediately` it is also told once, soon after it starts.
  Subscription watchQuery(const CollectionInfo& collection, QuerySpec query, std::function<void()> onChange,
                          bool fireImmediately);

  // Engine operations on type-erased records, used by Collection<T> and Query<T>.
  void putRecord(CollectionInfo& c, void* record);
  bool readRecord(CollectionInfo& c, int64_t id, void* record);
  void select(CollectionInfo& c, const QuerySpec& query, const std::function<void*()>& newRecord);
  int64_t count(CollectionInfo& c, const QuerySpec& query);
  std::vector<int64_t> selectIds(CollectionInfo& c, const QuerySpec& query);
  bool deleteRecord(CollectionInfo& c, int64_t id);
  void clear(CollectionInfo& c);
  bool lookupUnique(CollectionInfo& c, std::string_view indexName, const std::vector<Value>& values, void* record);
  Json readProperty(CollectionInfo& c, int64_t id, int position);

  // How many committed write transactions changed a row of this file, ever. Kept in the file, so
  // it survives closing; opening, reading, and transactions that change nothing leave it as it is.
  // Files modification times cannot tell this: the write-ahead log is made anew at every open.
  int64_t changeCount();
  // Small numbers kept in the file beside the collections, under a name. Setting one is no
  // change of the data: no watcher hears it and `changeCount` stays.
  std::optional<int64_t> mark(const std::string& name);
  void setMark(const std::string& name, int64_t value);

  // The format version the file is marked with (0 for books made before it was kept).
  int64_t formatVersion();
  // Throws a StorageError of StorageFault::damaged when a page of the file is malformed (and
  // notes the file as damaged: nothing more is written to it). Reads the whole file. Asked now
  // and then, `stop` returning true ends the check early with a StorageError of another fault:
  // the file was not found damaged, nor known sound.
  void checkIntact(const std::function<bool()>& stop = {});
  // Lets the log be copied back into the file again (see DatabaseOptions::holdCheckpoints).
  void releaseCheckpoints();
  bool checkpointsHeld() const;

  sqlite3* handle() const { return db_; }
  // Whether every table of a FROM list (quoted names, comma-separated) is there. Preparing reads
  // only the schema SQLite holds in memory; reading the schema table would cost a millisecond.
  bool hasTables(const std::string& fromList) const;
  // Runs one statement with no result, outside the statement cache (schema work, pragmas).
  void exec(const std::string& sql);
  // Runs one statement that writes rows (a copy of many rows at once), with integer parameters,
  // inside the write transaction; it fails as a put does: a row breaking a unique key is a
  // UniqueConstraintError. Returns the rowid of the last row inserted on this connection.
  int64_t runWrite(const std::string& sql, std::initializer_list<int64_t> params = {});

 private:
  friend class WriteTxn;
  struct Watcher;
  struct Registry;
  struct Touched {
    bool cleared = false;
    std::vector<int64_t> ids;
    std::vector<std::shared_ptr<Watcher>> preMatched;
  };
  class StatementLease;

  Database(std::string path, Scheduler* scheduler, DatabaseOptions options);
  void createSchema();
  void prepareCollection(CollectionInfo& c);
  StatementLease statement(const std::string& sql);
  [[noreturn]] void fail(int code, const std::string& context);
  void requireWrite(const char* operation) const;
  void touch(CollectionInfo& c, int64_t id, bool existing);
  void readChildren(CollectionInfo& c, int64_t id, void* record);
  void writeChildren(CollectionInfo& c, int64_t id, const void* record, bool replace);

  void begin();
  void commitOutermost();
  void rollbackOutermost();
  void notifyAfterCommit(std::map<CollectionInfo*, Touched> touched);

  // Refuses a write to a file found damaged.
  void requireSound();

  std::string path_;
  Scheduler* scheduler_;
  DatabaseOptions options_;
  sqlite3* db_ = nullptr;
  std::vector<std::unique_ptr<CollectionInfo>> collections_;
  std::unordered_map<std::type_index, CollectionInfo*> byType_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::shared_ptr<Registry> registry_;

  uint64_t generation_;
  int depth_ = 0;
  bool poisoned_ = false;
  sqlite3_int64 changesAtBegin_ = 0;
  std::map<CollectionInfo*, Touched> touched_;
};

// A scoped write transaction. Leaving the scope without `commit()` (an exception included) rolls
// the whole transaction back; a transaction opened inside another joins it, and a failure inside
// the inner one abandons the outer one too.
class WriteTxn {
 public:
  explicit WriteTxn(Database& db);
  ~WriteTxn();
  WriteTxn(const WriteTxn&) = delete;
  WriteTxn& operator=(const WriteTxn&) = delete;

  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

template <typename F>
auto Database::write(F&& work) {
  WriteTxn txn(*this);
  if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
    std::forward<F>(work)();
    txn.commit();
  } else {
    auto result = std::forward<F>(work)();
    txn.commit();
    return result;
  }
}

}  // namespace quellix::db
