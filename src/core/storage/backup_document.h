#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/crypto/bytes.h"
#include "core/db/database.h"
#include "core/model/ledger_database.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace quellix {

// The backup document: {"version":1,"timestamp":...,"exportedForUserId":...} followed by one
// array per collection, in the order below. The one format of every backup file.
inline constexpr int64_t kBackupFormatVersion = 1;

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

// Every record of a backup, converted and ready to be stored.
class BackupRecords {
 public:
  template <typename T>
  std::vector<T>& of() {
    return std::get<std::vector<T>>(lists_);
  }
  template <typename T>
  const std::vector<T>& of() const {
    return std::get<std::vector<T>>(lists_);
  }
  size_t size() const;

 private:
  std::tuple<std::vector<Organization>, std::vector<UserProfile>, std::vector<AccountGroup>, std::vector<Ledger>,
             std::vector<JournalEntry>, std::vector<Product>, std::vector<ProductCategory>, std::vector<Vendor>,
             std::vector<Customer>, std::vector<StockEntry>, std::vector<Invoice>, std::vector<Note>,
             std::vector<TeamMember>, std::vector<TrackingOrder>, std::vector<Expense>, std::vector<Voucher>,
             std::vector<Employee>, std::vector<PayrollEntry>>
      lists_;
};

// Writes the compact JSON text of the document for every row of `source`, in pieces, to `sink`.
// A value JSON cannot hold (a non-finite amount, text that is not UTF-8) fails with a
// quellix::Error naming the collection and the record, before that record is written.
void writeBackupDocument(db::Database& source, const DateTime& timestamp, const std::optional<std::string>& owner,
                         const std::function<void(std::string_view)>& sink);

// The checks of a document about to be imported, in order: the version, the owner (which must be
// `importingUserId` exactly), then the two required arrays. Each refusal is a quellix::Error
// with the sentence the user reads; a value of the wrong type fails with the conversion error.
void checkBackupDocument(const Json& document, const std::string& importingUserId);

// A backup document read from its text. The elements of the eighteen arrays are converted by
// their records' JSON forms while the text is parsed and never kept as JSON, so a large file is
// not held twice over; everything else stays in `root` (the arrays themselves remain, empty).
struct ParsedBackup {
  Json root;
  BackupRecords records;
  // The first conversion failure of each array, in the document's order of sections.
  std::vector<std::exception_ptr> sectionErrors;
};

// Throws a quellix::Error when the text is not JSON. A root that is not an object is returned
// whole in `root`, for the caller to refuse. `clock` gives the time of rows that carry no
// update time. When a key appears twice, its last array counts, as for the JSON value itself.
ParsedBackup parseBackupDocument(std::string_view text, const Clock& clock);

// A backup file's text parsed as a document; a root that is not an object is refused with
// "Root JSON value must be an object.".
ParsedBackup parseBackupRoot(std::string_view text, const Clock& clock);

// The document sealed inside an encrypted backup's envelope, decrypted with `key` and parsed; one
// that is not an object is refused with "Decrypted backup is not a JSON object.".
ParsedBackup openBackupEnvelope(crypto::ByteView key, const Json& envelope, const Clock& clock);

// Refuses a sealed document whose owner differs from the one its envelope declares, when both
// name one: the file was pieced together from two backups.
void requireEnvelopeOwner(const Json& outerOwner, const Json& inner);

// The conversion of the eighteen arrays, judged in the document's order: an array of the wrong
// type or the first element its record's form refused ends it with that conversion error. An
// absent or null array gives no records.
void requireConvertedRecords(const ParsedBackup& parsed);

// Clears the eighteen collections and stores the records, in the document's order. Must run
// inside a write transaction, so that a failure leaves the database as it was.
void replaceDatabaseContents(db::Database& db, BackupRecords& records);

// Throws a quellix::Error giving the byte offset when `text` is not well-formed UTF-8.
void requireUtf8(std::string_view text);

}  // namespace quellix
