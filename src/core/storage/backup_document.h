#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/bytes.h"
#include "core/db/database.h"
#include "core/model/ledger_database.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "core/util/json.h"

namespace quellix {

// The backup document: {"version":1,"timestamp":...,"exportedForUserId":...} followed by one
// array per collection, in the order below. The one format of every backup file.
inline constexpr int64_t kBackupFormatVersion = 1;

// The largest backup file an import reads: it is held in memory while it is checked and stored
// (an encrypted one about two and a half times over). Larger files are refused before reading.
inline constexpr uint64_t kMaxBackupFileBytes = uint64_t{1} << 30;
// The longest text (a key or a value) a backup document's records may hold. The root object's
// own texts are bounded by the file's size alone: an encrypted backup's payload holds the whole
// document.
inline constexpr size_t kMaxBackupTextBytes = size_t{64} << 20;

template <typename T>
struct BackupSection {
  const char* key;
};

// Calls `f(BackupSection<T>{key})` for the eighteen collections, in the document's order.
template <typename F>
void forEachBackupSection(F&& f) {
  f(BackupSection<Organization>{"organizations"});
  f(BackupSection<UserProfile>{"profiles"});
  f(BackupSection<AccountGroup>{"accountGroups"});
  f(BackupSection<Ledger>{"ledgers"});
  f(BackupSection<JournalEntry>{"journalEntries"});
  f(BackupSection<Product>{"products"});
  f(BackupSection<ProductCategory>{"productCategories"});
  f(BackupSection<Vendor>{"vendors"});
  f(BackupSection<Customer>{"customers"});
  f(BackupSection<StockEntry>{"stockEntries"});
  f(BackupSection<Invoice>{"invoices"});
  f(BackupSection<Note>{"notes"});
  f(BackupSection<TeamMember>{"teamMembers"});
  f(BackupSection<TrackingOrder>{"trackingOrders"});
  f(BackupSection<Expense>{"expenses"});
  f(BackupSection<Voucher>{"vouchers"});
  f(BackupSection<Employee>{"employees"});
  f(BackupSection<PayrollEntry>{"payrollEntries"});
}

// Writes the compact JSON text of the document for every row of `source`, in pieces, to `sink`,
// and tells `onRecord` after each record written. A value JSON cannot hold (a non-finite amount,
// text that is not UTF-8) fails with a quellix::Error naming the collection and the record,
// before that record is written.
void writeBackupDocument(db::Database& source, const DateTime& timestamp, const std::optional<std::string>& owner,
                         const std::function<void(std::string_view)>& sink,
                         const std::function<void()>& onRecord = {});

// How many records of the eighteen collections `source` holds.
int64_t countBackupRecords(db::Database& source);

// The checks of a document about to be imported, in order: the version, the owner (which must be
// `importingUserId` exactly), then the two required arrays. Each refusal is a quellix::Error
// with the sentence the user reads; a value of the wrong type fails with the conversion error.
void checkBackupDocument(const Json& document, const std::string& importingUserId);

// Records of a backup set aside while its text is checked: converted once, stored in a
// temporary database of their own in a private folder, and copied into the books from there
// when they are replaced, so that the text is read once and the records are never all held in
// memory. The folder and its file are removed when this is destroyed.
class BackupStaging;

// The records of a backup could not be set aside (a full disk, a folder that cannot be
// written): no fault of the file, so never taken for a record's conversion error.
class BackupStagingError : public Error {
 public:
  using Error::Error;
};

// A backup document read from its text and checked. The elements of the eighteen arrays are
// converted by their records' JSON forms while the text is parsed, to find the first failure of
// each (two records of a collection with the same id count as one); when a staging folder was
// given, the converted records are set aside in `staging`, otherwise let go. Neither their JSON
// nor the records are kept in memory, so a large file is held once, as its text. Everything else
// stays in `root` (the arrays themselves remain, empty).
struct ParsedBackup {
  Json root;
  // The first conversion failure of each array, in the document's order of sections.
  std::vector<std::exception_ptr> sectionErrors;
  // The records of the last array of each section's key, in the text's order.
  std::shared_ptr<BackupStaging> staging;
  // How many records were set aside.
  int64_t stagedRecords = 0;
};

// Throws a quellix::Error when the text is not JSON. A root that is not an object is returned
// whole in `root`, for the caller to refuse. `clock` gives the time of rows that carry no
// update time. When a key appears twice, its last array counts, as for the JSON value itself.
// With a `stagingFolder`, the records are set aside in a staging database made in a private
// folder inside it (the system's temporary folder when it is empty); a failure to write them
// there is an Error of its own, not a conversion error.
ParsedBackup parseBackupDocument(std::string_view text, const Clock& clock,
                                 const std::optional<std::filesystem::path>& stagingFolder = std::nullopt);

// One member of the root object of a backup file's text, read without building the rest (an
// object or list comes back empty, for its kind); none when the root has no such member, the
// last one when it has several. Throws a quellix::Error when the text is not JSON or its root is
// not an object.
std::optional<Json> backupRootMember(std::string_view text, std::string_view key);

// A backup file's text parsed as a document; a root that is not an object is refused with
// "Root JSON value must be an object.".
ParsedBackup parseBackupRoot(std::string_view text, const Clock& clock,
                             const std::optional<std::filesystem::path>& stagingFolder = std::nullopt);

// The same for a text the caller is done with once it is parsed: a long text of the root object
// (an encrypted backup's payload) takes the text's place instead of being copied, so the file
// is held once, not twice. `text` is left empty.
ParsedBackup parseBackupRootTakingText(std::string& text, const Clock& clock,
                                      const std::optional<std::filesystem::path>& stagingFolder = std::nullopt);

// The document sealed inside an encrypted backup's envelope, decrypted into `text` with
// whichever of `keys` sealed it, and parsed; one that is not an object is refused with
// "Decrypted backup is not a JSON object.". The envelope's payload is taken out of it and opened
// where it lies.
ParsedBackup openBackupEnvelope(const std::vector<crypto::Bytes>& keys, Json& envelope, const Clock& clock,
                                std::string& text,
                                const std::optional<std::filesystem::path>& stagingFolder = std::nullopt);

// Refuses a sealed document whose owner differs from the one its envelope declares, when both
// name one: the file was pieced together from two backups.
void requireEnvelopeOwner(const Json& outerOwner, const Json& inner);

// The conversion of the eighteen arrays, judged in the document's order: an array of the wrong
// type or the first element its record's form refused ends it with that conversion error. An
// absent or null array gives no records.
void requireConvertedRecords(const ParsedBackup& parsed);

// In one write transaction, clears the eighteen collections in the document's order and stores
// the records `parsed` set aside (it passed the checks), collection by collection in the text's
// order, copying them from its staging database. `beforeCommit` runs last inside the
// transaction. A failure leaves the database as it was.
void replaceDatabaseContents(db::Database& db, const ParsedBackup& parsed,
                             const std::function<void()>& beforeCommit = {});

// Throws a quellix::Error giving the byte offset when `text` is not well-formed UTF-8.
void requireUtf8(std::string_view text);

// The whole of a backup file's bytes; a file that cannot be opened or read is an Error naming it.
std::string readBackupFile(const std::filesystem::path& file);

}  // namespace quellix
