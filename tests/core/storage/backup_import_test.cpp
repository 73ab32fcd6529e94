#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>

#include "backup_test_support.h"
#include "core/crypto/base64.h"
#include "core/model/kept_totals.h"
#include "core/model/ledger_day_totals.h"
#include "core/model/party_balances.h"
#include "core/model/read_model_query.h"
#include "core/model/stock_movement_counts.h"
#include "core/platform/faulty_file_system.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/backup_crypto.h"
#include "core/storage/backup_document.h"
#include "core/util/logger.h"
#include "core/util/thread_scheduler.h"
#include "support/parties_off_their_ledgers.h"

namespace quellix {
namespace {

using testing::BackupFixture;

const std::string kNewer =
    "This backup was created with a newer version of Quellix (backup v2, app supports up to v1). Please update the "
    "app before restoring this backup.";
const std::string kOtherAccount =
    "This backup belongs to a different account and cannot be imported. Please restore the correct backup for your "
    "account.";
const std::string kNoOwner =
    "This backup is missing account ownership metadata. For safety, the app refused to import it into your account.";
const std::string kNotJson =
    "The backup file is not valid JSON. The file may be corrupted or not a Quellix backup.\n\nDetails: ";
const std::string kDecrypt =
    "Could not decrypt this backup. It may be corrupted, tampered with, or created on a different "
    "installation.\n\nDetails: ";
const std::string kMismatch =
    "Backup ownership metadata does not match encrypted contents. The file may be corrupted or tampered with.";
const std::string kRead =
    "Could not read the backup file. Make sure the file is accessible and not corrupted.\n\nDetails: ";

class BackupImportTest : public ::testing::Test {
 protected:
  BackupFixture f;

  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto path = f.storage().dir() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path write(const std::string& name, const Json& doc) { return write(name, doc.dump()); }

  // Every level of the journal's kept totals is there, with its triggers, and holds the lines.
  void expectKeptTotalsHoldTheLines() {
    ASSERT_TRUE(LedgerDayTotals::complete(f.db()));
    const auto lines = LedgerDayTotals::lineSumsByLedger(f.db(), f.orgId(), std::nullopt, std::nullopt);
    ASSERT_FALSE(lines.empty());
    for (const char* level : {LedgerDayTotals::kTable, LedgerDayTotals::kMonthTable, LedgerDayTotals::kYearTable}) {
      const auto kept = LedgerDayTotals::storedTotalsByLedger(f.db(), f.orgId(), level);
      ASSERT_EQ(kept.size(), lines.size()) << level;
      for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].ledgerId, lines[i].ledgerId) << level;
        EXPECT_NEAR(kept[i].net(), lines[i].net(), 1e-9) << level;
        EXPECT_EQ(kept[i].lines, lines[i].lines) << level;
      }
    }
  }

  // Every index of the database, by name, with the statement that makes it.
  std::vector<std::string> indexes() {
    std::vector<std::string> out;
    ReadModelQuery query(f.db(), "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                 "ORDER BY name");
    while (query.next()) out.push_back(query.text(0) + ": " + query.text(1));
    return out;
  }

  // A populated database exported as a plain document, then the database changed afterwards.
  Json exportedDocument(bool encrypted = false) {
    f.populate();
    ExportDataOptions options;
    options.encryptOnDisk = encrypted;
    const auto exported = f.exportNow(options);
    EXPECT_FALSE(exported.error) << exported.message();
    f.storage().clock().advanceMilliseconds(10);
    return parseJson(f.storage().fileSystem().readFile(exported.file));
  }
};

TEST_F(BackupImportTest, ExportThenImportGivesTheSameRecordsWithTheSameIds) {
  const Json doc = exportedDocument();
  const Json before = f.contents();
  const Json idsBefore = f.snapshot();

  // Changes made after the backup: a new row, a removed one, an edited balance.
  f.db().write([&] {
    Ledger extra;
    extra.orgId = f.orgId();
    extra.name = "Later";
    f.db().collection<Ledger>().put(extra);
    f.db().collection<Note>().clear();
    Vendor vendor = *f.db().collection<Vendor>().filter().findFirst();
    vendor.currentBalance = 9;
    f.db().collection<Vendor>().put(vendor);
  });
  int notified = 0;
  Subscription watch = f.db().collection<Ledger>().watch([&] { ++notified; });

  EXPECT_EQ(f.importNow(write("backup.json", doc)), "");
  EXPECT_EQ(f.contents(), before);
  EXPECT_EQ(notified, 1);  // one transaction
  // The totals, built again in bulk, hold the imported lines (the triggers keep them so: below).
  expectKeptTotalsHoldTheLines();
  // So do the documents' kept counts.
  ASSERT_TRUE(KeptTotals::exists(f.db()));
  EXPECT_EQ(KeptTotals::count(f.db(), "Invoice", f.orgId()), f.db().collection<Invoice>().filter().count());
  EXPECT_EQ(KeptTotals::count(f.db(), "Product", f.orgId()), f.db().collection<Product>().filter().count());
  EXPECT_EQ(StockMovementCounts::count(f.db(), f.orgId(), std::nullopt, std::nullopt),
            f.db().collection<StockEntry>().filter().count());

  // Ids of every record that carries one are those of the file; the organisation, profiles and
  // team members get new ones, and references by `orgId` still hold.
  const Json idsAfter = f.snapshot();
  for (const char* key :
       {"ledgers", "journalEntries", "invoices", "trackingOrders", "stockEntries", "payrollEntries"}) {
    EXPECT_EQ(idsAfter[key], idsBefore[key]) << key;
  }
  EXPECT_NE(idsAfter["organizations"][0]["(stored id)"], idsBefore["organizations"][0]["(stored id)"]);
  const auto entry = *f.db().collection<JournalEntry>().filter().findFirst();
  EXPECT_EQ(entry.lines.at(0).ledgerId, doc["ledgers"][0]["id"].get<int64_t>());
  EXPECT_EQ(f.db().collection<TrackingOrder>().filter().findFirst()->items.at(0).name, "Curd");
  EXPECT_EQ(f.db().collection<Invoice>().filter().findFirst()->items.at(1).batchNumber, "B-1");

  // The data it replaced was kept, encrypted, beside the other backups.
  const auto files = f.filesIn(f.backupsDir());
  ASSERT_EQ(files.size(), 2u);
  const Json emergency = parseJson(f.storage().fileSystem().readFile(f.backupsDir() / files.back()));
  EXPECT_TRUE(isEncryptedBackupWrapper(emergency));
  EXPECT_EQ(decryptBackupWrapper(f.storage().secureStore(), emergency)["ledgers"].size(), 3u);

  // The triggers are back: a later posting is counted.
  f.db().write([&] {
    JournalEntry later = *f.db().collection<JournalEntry>().filter().findFirst();
    later.id = db::kAutoIncrement;
    later.date = DateTime::local(2031, 3, 1);
    f.db().collection<JournalEntry>().put(later);
  });
  expectKeptTotalsHoldTheLines();
}

// A backup of books kept before the parties followed their ledgers: once restored, each party
// shows its ledger's balance at once, with no restart, in the restore's one transaction.
TEST_F(BackupImportTest, PartiesComeBackShowingTheirLedgersBalance) {
  const auto parties = testing::PartiesOffTheirLedgers::put(f.db(), f.orgId());
  const Json doc = exportedDocument();
  const Json before = f.contents();
  ASSERT_NE(parties.disagreement(f.db()), "");
  f.db().write([&] { f.db().collection<Vendor>().clear(); });
  int customersTold = 0;
  int vendorsTold = 0;
  Subscription customers = f.db().collection<Customer>().watch([&] { ++customersTold; });
  Subscription vendors = f.db().collection<Vendor>().watch([&] { ++vendorsTold; });

  EXPECT_EQ(f.importNow(write("older.json", doc)), "");
  EXPECT_EQ(parties.disagreement(f.db()), "");
  EXPECT_TRUE(PartyBalances::reconciled(f.db()));
  EXPECT_EQ(customersTold, 1);
  EXPECT_EQ(vendorsTold, 1);
  // Everything else comes back as the file holds it.
  Json after = f.contents();
  Json expected = before;
  for (const char* key : {"customers", "vendors"}) {
    after.erase(key);
    expected.erase(key);
  }
  EXPECT_EQ(after, expected);
}

// A backup exported in the import's own millisecond has the emergency copy's name: the copy takes
// another and the export stays as it was.
TEST_F(BackupImportTest, TheEmergencyCopyNeverTakesTheNameOfAnotherBackup) {
  f.populate();
  const auto exported = f.exportNow(ExportDataOptions{});
  ASSERT_FALSE(exported.error) << exported.message();
  const std::string text = f.storage().fileSystem().readFile(exported.file);

  EXPECT_EQ(f.importNow(write("backup.json", text)), "");
  const auto files = f.filesIn(f.backupsDir());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(f.storage().fileSystem().readFile(exported.file), text);
  const std::string copyName = exported.file.stem().string() + "-1.json";
  EXPECT_TRUE(isEncryptedBackupWrapper(parseJson(f.storage().fileSystem().readFile(f.backupsDir() / copyName))));
}

// The records are stored a few hundred at a time while the text is read again; the indexes that
// allow repeated keys are built again at the end.
TEST_F(BackupImportTest, ManyRecordsComeBackInOrderWithEveryIndex) {
  f.populate();
  f.db().write([&] {
    for (int i = 0; i < 1300; ++i) {
      Note note;
      note.orgId = f.orgId();
      note.content = "Note " + std::to_string(i);
      note.date = note.createdAt = note.updatedAt = DateTime::local(2024, 1, 1).addMicroseconds(int64_t{i} * 1000);
      f.db().collection<Note>().put(note);
      Customer customer;
      customer.orgId = f.orgId();
      customer.name = "Customer " + std::to_string(i % 700);  // names repeat: a repeatable index
      f.db().collection<Customer>().put(customer);
    }
  });
  const auto exported = f.exportNow({});
  ASSERT_FALSE(exported.error) << exported.message();
  f.storage().clock().advanceMilliseconds(10);
  const Json before = f.contents();
  const std::vector<std::string> indexesBefore = indexes();
  ASSERT_GT(indexesBefore.size(), 10u);
  f.db().write([&] {
    f.db().collection<Note>().clear();
    f.db().collection<Customer>().clear();
  });

  EXPECT_EQ(f.importNow(exported.file), "");
  EXPECT_EQ(f.contents(), before);
  EXPECT_EQ(indexes(), indexesBefore);
}

TEST_F(BackupImportTest, EncryptedBackupsComeBackOnTheSameInstallation) {
  const Json envelope = exportedDocument(true);
  const Json before = f.contents();
  f.service().clearAllData();
  EXPECT_EQ(f.importNow(write("sealed.json", envelope)), "");
  EXPECT_EQ(f.contents(), before);

  // Without the outer owner the inner one decides.
  Json anonymous = envelope;
  anonymous.erase("exportedForUserId");
  EXPECT_EQ(f.importNow(write("anonymous.json", anonymous)), "");
}

// An encrypted backup's payload holds the whole document in one text: books larger than the
// limit on a record's text still come back. The limit stays on the records' own texts.
TEST_F(BackupImportTest, AnEncryptedBackupLargerThanARecordsTextComesBack) {
  Json document = parseJson(openBackupPayloadText(loadOrCreateAes256Key(f.storage().secureStore()),
                                                  exportedDocument(true)));
  const Json before = f.contents();
  // Room the records would take in large books, in a text of the document's own.
  document["padding"] = std::string(kMaxBackupTextBytes / 3 * 4, 'x');
  const Json envelope = encryptedBackupWrapper(
      document["exportedForUserId"],
      sealBackupPayload(loadOrCreateAes256Key(f.storage().secureStore()), document.dump()));
  ASSERT_GT(envelope["payload"].get_ref<const std::string&>().size(), kMaxBackupTextBytes);
  f.service().clearAllData();
  EXPECT_EQ(f.importNow(write("large.json", envelope)), "");
  EXPECT_EQ(f.contents(), before);
}

TEST_F(BackupImportTest, RefusalsLeaveTheDatabaseAndTheBackupsFolderAlone) {
  const Json doc = exportedDocument();
  const Json envelope = [&] {
    ExportDataOptions options;
    options.encryptOnDisk = true;
    const auto exported = f.exportNow(options);
    f.storage().clock().advanceMilliseconds(10);
    return parseJson(f.storage().fileSystem().readFile(exported.file));
  }();
  auto edited = [&](const std::function<void(Json&)>& change) {
    Json copy = doc;
    change(copy);
    return copy.dump();
  };
  auto flippedBit = [&] {
    Json copy = envelope;
    crypto::Bytes sealed = crypto::base64Decode(copy["payload"].get<std::string>());
    sealed[sealed.size() / 2] ^= 0x01;
    copy["payload"] = crypto::base64Encode(sealed);
    return copy.dump();
  };
  auto outerOwner = [&](Json owner) {
    Json copy = envelope;
    copy["exportedForUserId"] = std::move(owner);
    return copy.dump();
  };
  // An owner nested far deeper than any stack holds a frame per level for, written as text:
  // the JSON library itself copies and prints such a value recursively.
  auto deeplyNestedOwner = [&](std::string text) {
    const size_t depth = 300'000;
    const std::string owner = "\"exportedForUserId\":\"u1\"";
    const size_t at = text.find(owner);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, owner.size(), "\"exportedForUserId\":" + std::string(depth, '[') + std::string(depth, ']'));
  };

  const std::string kTooDeep = kNotJson + "The data nests lists and objects more than 64 levels deep.";

  struct Case {
    const char* name;
    std::string text;
    std::string message;  // exact, or the beginning when it ends with "Details: "
    std::string importingUser = "u1";
  };
  const std::vector<Case> cases = {
      {"newer version", edited([](Json& d) { d["version"] = 2; }), kNewer},
      {"no version", edited([](Json& d) { d.erase("version"); }),
       "This file does not have a version number. It may be an older or incompatible backup format."},
      {"another account", edited([](Json& d) { d["exportedForUserId"] = "U1"; }), kOtherAccount},
      {"owner differs in case only", doc.dump(), kOtherAccount, "U1"},
      {"null owner", edited([](Json& d) { d["exportedForUserId"] = nullptr; }), kNoOwner},
      {"no organizations", edited([](Json& d) { d.erase("organizations"); }),
       "The backup file is missing required data (\"organizations\"). The file may be incomplete or corrupted."},
      {"null profiles", edited([](Json& d) { d["profiles"] = nullptr; }),
       "The backup file is missing required data (\"profiles\"). The file may be incomplete or corrupted."},
      {"list as root", "[1,2,3]", kNotJson + "Root JSON value must be an object."},
      {"not JSON", "{\"version\":", kNotJson},
      {"not UTF-8", "{\"version\":1,\"x\":\"\xC3\x28\"}", kRead + "The text is not valid UTF-8 (at byte 18)."},
      {"flipped payload bit", flippedBit(), kDecrypt},
      {"edited outer owner", outerOwner("u2"), kMismatch},
      {"deeply nested outer owner", deeplyNestedOwner(envelope.dump()), kTooDeep},
      {"deeply nested owner", deeplyNestedOwner(doc.dump()), kTooDeep},
      {"missing payload",
       [&] {
         Json e = envelope;
         e.erase("payload");
         return e.dump();
       }(),
       kDecrypt + "Encrypted backup is missing payload."},
      {"version as decimal", edited([](Json& d) { d["version"] = 1.0; }),
       "The backup's \"version\" must be an integer, found a decimal number."},
      {"element not convertible", edited([](Json& d) { d["ledgers"][0].erase("name"); }),
       "Ledger field \"name\" is missing."},
      {"enum name unknown", edited([](Json& d) { d["invoices"][0]["status"] = "lost"; }),
       "No enum value with that name"},
      // Stored under one id, the second would silently take the first one's place.
      {"repeated id", edited([](Json& d) { d["ledgers"][1]["id"] = d["ledgers"][0]["id"]; }),
       "The backup file is damaged: more than one of its \"ledgers\" records has the id " +
           doc["ledgers"][0]["id"].dump() + ". Your data was not changed; restore another backup."},
      {"huge text", edited([](Json& d) { d["ledgers"][0]["name"] = std::string(kMaxBackupTextBytes + 1, 'x'); }),
       kNotJson + "One of its texts is longer than 64 MB, more than any record of the books holds."},
  };

  f.db().write([&] { f.db().collection<Note>().clear(); });  // the database now differs from the file
  const Json before = f.snapshot();
  const auto filesBefore = f.filesIn(f.backupsDir());
  for (const Case& c : cases) {
    const std::string message = f.importNow(write("case.json", c.text), c.importingUser);
    if (c.message.ends_with("Details: ")) {
      EXPECT_TRUE(message.starts_with(c.message) && message.size() > c.message.size()) << c.name << ": " << message;
    } else if (c.message.ends_with(".")) {
      EXPECT_EQ(message, c.message) << c.name;
    } else {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
    EXPECT_EQ(f.snapshot(), before) << c.name;
    EXPECT_EQ(f.filesIn(f.backupsDir()), filesBefore) << c.name << ": no emergency copy before the checks pass";
  }
  EXPECT_TRUE(f.importNow(f.storage().dir() / "missing.json").starts_with(kRead));

  // A file over the limit is refused by its size alone (this one is sparse: nothing is read).
  const auto huge = write("huge.json", doc.dump());
  std::filesystem::resize_file(huge, kMaxBackupFileBytes + (uint64_t{1} << 20));
  EXPECT_EQ(f.importNow(huge),
            "This backup file is too large to restore: it holds 1025 MB, and a backup can hold at most 1024 MB. "
            "Your data was not changed.");
  EXPECT_EQ(f.snapshot(), before);
  EXPECT_EQ(f.filesIn(f.backupsDir()), filesBefore);
}

TEST_F(BackupImportTest, TolerancesOfTheReader) {
  Json doc = exportedDocument();
  doc["version"] = 0;
  doc.erase("notes");
  doc["vouchers"] = nullptr;
  doc["timestamp"] = "not read";
  EXPECT_EQ(f.importNow(write("old.json", doc)), "");
  EXPECT_EQ(f.db().collection<Note>().count(), 0);
  EXPECT_EQ(f.db().collection<Voucher>().count(), 0);
  EXPECT_EQ(f.db().collection<Ledger>().count(), 2);

  doc["organizations"] = Json::array();
  doc["profiles"] = Json::array();
  EXPECT_EQ(f.importNow(write("bare.json", doc)), "");
  EXPECT_EQ(f.db().collection<Organization>().count(), 0);
}

TEST_F(BackupImportTest, ConversionErrorsComeAfterTheChecksInTheDocumentsOrder) {
  const Json doc = exportedDocument();
  const Json before = f.snapshot();
  // Keys in another order in the file: the error reported is still the one of the section that
  // comes first in a backup.
  Json reordered = Json::object();
  reordered["products"] = Json::array({Json::object()});
  for (const auto& [key, value] : doc.items()) {
    if (key != "products") reordered[key] = value;
  }
  reordered["ledgers"][0].erase("name");
  EXPECT_EQ(f.importNow(write("reordered.json", reordered)), "Ledger field \"name\" is missing.");

  Json otherOwner = reordered;
  otherOwner["exportedForUserId"] = "u2";
  EXPECT_EQ(f.importNow(write("owner.json", otherOwner)), kOtherAccount);

  Json wrongTypes = doc;
  wrongTypes["notes"] = "none";
  EXPECT_EQ(f.importNow(write("types.json", wrongTypes)), "Backup field \"notes\" must be a list, found a text.");
  wrongTypes["notes"] = Json::array({7});
  EXPECT_EQ(f.importNow(write("types.json", wrongTypes)), "Note must be an object, found an integer.");
  EXPECT_EQ(f.snapshot(), before);

  // A key given twice counts once, with its last value, as JSON readers take it.
  std::string twice = doc.dump();
  twice.insert(twice.size() - 1, ",\"ledgers\":[]");
  EXPECT_EQ(f.importNow(write("twice.json", twice)), "");
  EXPECT_EQ(f.db().collection<Ledger>().count(), 0);
  EXPECT_EQ(f.db().collection<JournalEntry>().count(), 1);
}

TEST_F(BackupImportTest, AnEnvelopeFromAnotherInstallationCannotBeOpened) {
  const Json envelope = exportedDocument(true);
  f.storage().secureStore().remove(kBackupKeyName);
  const Json before = f.snapshot();
  EXPECT_TRUE(f.importNow(write("foreign.json", envelope)).starts_with(kDecrypt));
  EXPECT_EQ(f.snapshot(), before);
}

// The keychain and the private file each held a key: a backup sealed under the one that is not
// current comes back once that key is kept among the installation's earlier keys.
TEST_F(BackupImportTest, ABackupSealedUnderAnEarlierKeyOfThisInstallationComesBack) {
  const Json envelope = exportedDocument(true);
  const Json before = f.contents();
  SecureStore& store = f.storage().secureStore();
  const std::string earlier = *store.read(kBackupKeyName);
  store.remove(kBackupKeyName);
  loadOrCreateAes256Key(store);
  EXPECT_TRUE(f.importNow(write("earlier.json", envelope)).starts_with(kDecrypt));
  ASSERT_TRUE(keepEarlierBackupKeys(store, earlier));
  f.service().clearAllData();
  EXPECT_EQ(f.importNow(write("earlier-again.json", envelope)), "");
  EXPECT_EQ(f.contents(), before);
}

TEST_F(BackupImportTest, AFailedWriteKeepsTheDataAndNamesTheEmergencyCopy) {
  Json doc = exportedDocument();
  doc["products"][1]["sku"] = doc["products"][0]["sku"];  // the unique SKU index refuses the second
  f.db().write([&] { f.db().collection<Note>().clear(); });
  const Json before = f.snapshot();
  const std::vector<std::string> indexesBefore = indexes();

  std::vector<std::string> errors;
  Logger::setEnabled(true);
  Logger::setSink([&](Logger::Level level, std::string_view line) {
    if (level == Logger::Level::error) errors.emplace_back(line);
  });
  const std::string message = f.importNow(write("duplicate.json", doc));
  Logger::setSink({});
  Logger::setEnabled(false);

  const std::string head =
      "Import failed during database write.\n\nYour data before the import attempt was backed up to:\n";
  ASSERT_TRUE(message.starts_with(head)) << message;
  const std::string path = message.substr(head.size(), message.find("\n\nDetails: ") - head.size());
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(message.find("\n\nDetails: Another record already has the same unique key"), std::string::npos) << message;
  EXPECT_EQ(f.snapshot(), before);
  EXPECT_EQ(indexes(), indexesBefore);  // dropped for the write and back with its rollback
  EXPECT_EQ(errors.size(), 1u);
  expectKeptTotalsHoldTheLines();  // dropped for the write and back with its rollback
  EXPECT_TRUE(KeptTotals::exists(f.db()));

  // Without a copy (the secure store is unreachable) the message says only what failed.
  f.storage().secureStore().setFailReads(true);
  f.storage().clock().advanceMilliseconds(10);
  const std::string bare = f.importNow(write("duplicate.json", doc));
  EXPECT_TRUE(bare.starts_with("Import failed during database write.\n\nDetails: ")) << bare;
  EXPECT_EQ(f.snapshot(), before);
}

// A record the database numbers (a tracking order without an id, here first in the text) is
// stored with its embedded rows under the id it is given, among records that keep theirs.
TEST_F(BackupImportTest, RecordsTheDatabaseNumbersKeepTheirOwnEmbeddedRows) {
  Json doc = exportedDocument();
  Json& orders = doc["trackingOrders"];
  ASSERT_FALSE(orders.empty());
  const auto order = [&](const char* party, const char* item) {
    Json copy = orders[0];
    copy["partyName"] = party;
    copy["items"] = Json::array({orders[0]["items"][0], orders[0]["items"][0]});
    copy["items"][0]["name"] = item;
    copy["items"][1]["name"] = std::string(item) + " again";
    return copy;
  };
  Json numbered = order("Numbered", "Milk");
  numbered.erase("id");
  Json kept = order("Kept", "Bread");
  kept["id"] = 500;
  orders.insert(orders.begin(), numbered);
  orders.push_back(kept);

  EXPECT_EQ(f.importNow(write("orders.json", doc)), "");
  std::map<std::string, std::pair<int64_t, std::vector<std::string>>> stored;
  for (const TrackingOrder& o : f.db().collection<TrackingOrder>().filter().findAll()) {
    std::vector<std::string> names;
    for (const TrackingOrderItem& item : o.items) names.push_back(item.name.value_or(""));
    stored[o.partyName] = {o.id, names};
  }
  ASSERT_EQ(stored.size(), orders.size());
  EXPECT_EQ(stored["Kept"].first, 500);
  EXPECT_EQ(stored["Kept"].second, (std::vector<std::string>{"Bread", "Bread again"}));
  EXPECT_EQ(stored["Numbered"].second, (std::vector<std::string>{"Milk", "Milk again"}));
  std::set<int64_t> ids;
  for (const auto& [party, row] : stored) ids.insert(row.first);
  EXPECT_EQ(ids.size(), stored.size());
}

// The records are set aside during the checks in a folder only the owner can enter, in a file
// only the owner can read, and go with the import whatever its end.
TEST_F(BackupImportTest, TheRecordsSetAsideArePrivateAndNeverOutliveTheImport) {
  const Json doc = exportedDocument();
  const auto restoreFolders = [](const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with(".quellix-restore-")) out.push_back(entry.path());
    }
    return out;
  };
  using std::filesystem::perms;
  const auto folder = f.storage().dir() / "staging";
  std::filesystem::create_directories(folder);
  {
    const ParsedBackup parsed = parseBackupRoot(doc.dump(), FakeClock(), folder);
    const auto made = restoreFolders(folder);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(std::filesystem::status(made[0]).permissions(), perms::owner_all);
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(made[0])) {
      ++files;
      EXPECT_EQ(file.status().permissions() & (perms::group_all | perms::others_all), perms::none) << file.path();
    }
    EXPECT_EQ(files, 1);
  }
  EXPECT_TRUE(restoreFolders(folder).empty());

  const auto books = std::filesystem::path(f.db().path()).parent_path();
  ASSERT_FALSE(books.empty());
  // One left by an import that was killed (its process is gone) goes with the next import.
  const auto abandoned = books / ".quellix-restore-999999999-a1b2c3";
  std::filesystem::create_directories(abandoned);
  std::ofstream(abandoned / "records.db") << "left";
  Json damaged = doc;
  damaged["ledgers"].push_back(damaged["ledgers"][0]);
  Json clash = doc;
  clash["products"][1]["sku"] = clash["products"][0]["sku"];
  EXPECT_TRUE(f.importNow(write("damaged.json", damaged)).starts_with("The backup file is damaged"));
  EXPECT_TRUE(f.importNow(write("clash.json", clash)).starts_with("Import failed during database write."));
  EXPECT_EQ(f.importNow(write("backup.json", doc)), "");
  EXPECT_TRUE(restoreFolders(books).empty());
}

TEST_F(BackupImportTest, AnImportNeverLandsInAnotherUsersDatabase) {
  const Json doc = exportedDocument();
  std::string message = "(not finished)";
  f.service().importData(write("backup.json", doc), "u1",
                         [&](std::exception_ptr e) { message = BackupFixture::messageOf(e); });
  f.service().init(std::string("u2"));  // a sign-in switches the database before the import ends
  f.storage().scheduler().runPending();
  EXPECT_TRUE(message.starts_with("Import failed during database write.")) << message;
  EXPECT_EQ(f.db().collection<Ledger>().count(), 0);
}

// The import reads the text with a reader of its own: every value the JSON library reads must
// come out the same (types included: 1, 1.0 and 18446744073709551615 differ), and every text it
// refuses must be refused.
TEST(BackupTextReader, ReadsWhatTheJsonLibraryReadsAndRefusesTheRest) {
  const FakeClock clock;
  // clang-format off
  const std::vector<std::string> values = {
      "0", "-0", "7", "-7", "9223372036854775807", "-9223372036854775808", "18446744073709551615",
      "18446744073709551616", "-9223372036854775809", "1.5", "-0.25", "1e3", "1E-3", "2.5e+2", "1e-400", "0.1",
      "123456789012345678901234567890", "true", "false", "null", "\"\"", "\"plain\"",
      "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"", "\"\\u0041\\u00e9\\u20ac\"", "\"\\ud83d\\ude00\"", "\"\\u0000x\"",
      "\"नेपाल ৳ ✓ 😀\"", "[]", "{}", "[1,[2,[3,{}]],{\"a\":[]}]", "{\"b\":1,\"a\":{\"c\":[true,null]}}",
      " [ 1 , 2 ]\t\r\n", "{\"a\":1,\"a\":2}"};
  const std::vector<std::string> refused = {
      "", " ", "{", "}", "{\"x\":}", "{\"x\":1,}", "[1,]", "[1 2]", "{\"x\" 1}", "{x:1}", "{\"x\":01}", "{\"x\":-}",
      "{\"x\":1.}", "{\"x\":.5}", "{\"x\":1e}", "{\"x\":+1}", "{\"x\":tru}", "{\"x\":nul}", "{\"x\":\"a}",
      "{\"x\":\"\t\"}", "{\"x\":\"\\x\"}", "{\"x\":\"\\u12\"}", "{\"x\":\"\\ud83d\"}", "{\"x\":\"\\ude00\"}",
      "{\"x\":\"\\ud83d\\u0041\"}", "{\"x\":\"\xC3\x28\"}", "{\"x\":\"\xED\xA0\x80\"}", "{\"x\":1} {}", "{\"x\":1}x",
      "[[]", "[]]", "{\"x\":NaN}", "{\"x\":Infinity}", "{'x':1}", "{\"x\":1e400}", "{\"x\":-1e400}"};
  // clang-format on
  for (const std::string& value : values) {
    const std::string text = "{\"x\":" + value + ",\"y\":[" + value + "]}";
    const Json expected = Json::parse(text);
    const Json read = parseBackupDocument(text, clock).root;
    EXPECT_EQ(read.dump(), expected.dump()) << value;
    EXPECT_EQ(read["x"].type(), expected["x"].type()) << value;
  }
  EXPECT_EQ(parseBackupDocument("\xEF\xBB\xBF{\"x\":1}", clock).root, Json::parse("{\"x\":1}"));
  for (const std::string& text : refused) {
    EXPECT_FALSE(Json::accept(text)) << "the library itself takes " << text;
    try {
      parseBackupDocument(text, clock);
      ADD_FAILURE() << "taken: " << text;
    } catch (const Error& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("The data is not valid JSON: ")) << text << ": " << e.what();
    }
  }
}

// A long text of the root object takes the file text's place instead of being copied; what the
// document holds must be the same as a plain parse gives, whichever key comes last, and a long
// text with escapes or other scripts is copied as before.
TEST(BackupTextReader, ALongRootTextTakenOverReadsAsTheDocumentSays) {
  const FakeClock clock;
  const std::string longText(3 << 20, 'A');
  const std::string escaped = std::string(2 << 20, 'B') + "\\n\\u00e9";
  const std::string otherScript = std::string(2 << 20, 'C') + "नेपाल";
  const std::vector<std::string> texts = {
      "{\"payload\":\"" + longText + "\",\"x\":1}",
      "{\"x\":[1],\"payload\":\"" + longText + "\"}",
      "{\"payload\":\"" + longText + "\",\"payload\":\"short\"}",
      "{\"payload\":\"short\",\"payload\":\"" + longText + "\"}",
      "{\"payload\":\"" + longText + "\",\"payload\":7}",
      "{\"a\":\"" + longText + "\",\"b\":\"" + longText + "x\"}",
      "{\"a\":\"" + escaped + "\",\"b\":\"" + otherScript + "\"}",
      "{\"a\":{\"b\":\"" + longText + "\"}}",
  };
  for (const std::string& text : texts) {
    const Json expected = Json::parse(text);
    std::string taken = text;
    const Json read = parseBackupRootTakingText(taken, clock).root;
    EXPECT_TRUE(read == expected) << text.substr(0, 40);
    EXPECT_TRUE(taken.empty());
  }
  std::string notAnObject = "[\"" + longText + "\"]";
  EXPECT_THROW(parseBackupRootTakingText(notAnObject, clock), Error);
}

// Whether another connection holds the books' write lock: BEGIN IMMEDIATE would have to wait.
bool writeLockHeld(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return rc == SQLITE_BUSY;
}

void putNotes(db::Database& db, const std::string& org, const std::string& content, int count = 1) {
  db.write([&] {
    for (int i = 0; i < count; ++i) {
      Note n;
      n.orgId = org;
      n.content = content;
      n.date = n.createdAt = n.updatedAt = DateTime::local(2024, 3, 10);
      db.collection<Note>().put(n);
    }
  });
}

// An import on threads as in the program, over books whose notes differ from the backup's.
struct ThreadedImport {
  bool replacedBeforeCopyWritten = false;  // the books' write lock was held when the copy began
  bool heldUntilCopyWritten = false;       // and still a moment later
  std::string result = "(not finished)";
  std::vector<std::string> notesAfter;
  std::string copyText;  // the emergency copy, decrypted

  // The backup holds `inBackup` notes "In the backup"; after it is made, the books get
  // `addedAfter` notes "Only in the books" and lose every "In the backup" note but `kept`.
  ThreadedImport(int inBackup, int kept, int addedAfter, std::chrono::milliseconds lookForReplacement) {
    testing::TempDir dir;
    PosixFileSystem posix;
    FaultyFileSystem files{posix};
    MemorySecureStore secureStore;
    ThreadScheduler scheduler;
    FakeClock clock(DateTime::local(2024, 6, 15, 10, 30));
    const UserFolders folders = UserFolders::underRoot(dir.path());
    auto service = std::make_shared<LocalStorageService>(AppDirectoryService(folders, files), &scheduler, clock);
    service->setFileSystem(files);
    service->setSecureStore(secureStore);
    service->ensureInitializedWithDefaults(std::string("u1@example.com"), std::string("u1"));
    const std::string org = service->getOrganization()->orgId;
    db::Database& db = service->database();

    putNotes(db, org, "In the backup", inBackup);
    std::filesystem::path backup;
    service->exportData({}, [&](std::exception_ptr error, std::filesystem::path file) {
      EXPECT_FALSE(error);
      backup = std::move(file);
    });
    scheduler.runUntilIdle();
    if (backup.empty()) return;
    clock.advanceMilliseconds(10);
    db.write([&] {
      for (const Note& n : db.collection<Note>().filter().findAll()) {
        if (n.id > kept) db.collection<Note>().remove(n.id);
      }
    });
    putNotes(db, org, "Only in the books", addedAfter);

    // The copy, once it holds its snapshot of the books and before it writes a record, looks
    // for the replacement's write lock for a while, and again a moment later.
    files.beforeEachFile = [&] {
      const auto giveUp = std::chrono::steady_clock::now() + lookForReplacement;
      while (!(replacedBeforeCopyWritten = writeLockHeld(db.path())) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      heldUntilCopyWritten = writeLockHeld(db.path());
    };
    service->importData(backup, "u1", [&](std::exception_ptr error) {
      result = error ? testing::BackupFixture::messageOf(error) : "";
    });
    scheduler.runUntilIdle();
    files.beforeEachFile = nullptr;

    for (const Note& n : db.collection<Note>().filter().findAll()) notesAfter.push_back(n.content);
    // The emergency copy is the only sealed backup.
    for (const auto& entry : std::filesystem::directory_iterator(backup.parent_path())) {
      const Json document = parseJson(files.readFile(entry.path()));
      if (!isEncryptedBackupWrapper(document)) continue;
      EXPECT_TRUE(copyText.empty());
      copyText = openBackupPayloadText(loadOrCreateAes256Key(secureStore), document);
    }
  }
};

size_t occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// On threads as in the program, a backup larger than the books replaces them while their
// emergency copy is still being written; the replacement commits only once the copy is written,
// the copy holds the books as they were, and the books hold the file.
TEST(BackupImportThreadsTest, TheBooksAreReplacedWhileTheirEmergencyCopyIsWritten) {
  const ThreadedImport import(200, 2, 1, std::chrono::seconds(10));
  EXPECT_EQ(import.result, "");
  EXPECT_TRUE(import.replacedBeforeCopyWritten);
  EXPECT_TRUE(import.heldUntilCopyWritten);
  EXPECT_EQ(import.notesAfter, std::vector<std::string>(200, "In the backup"));
  EXPECT_EQ(occurrences(import.copyText, "In the backup"), 2u);
  EXPECT_EQ(occurrences(import.copyText, "Only in the books"), 1u);
}

// A small backup restored over large books waits for most of the copy: the window, held by the
// replacement until the copy ends, is not held for the whole copy.
TEST(BackupImportThreadsTest, ASmallBackupWaitsForMostOfTheCopyOfLargerBooks) {
  const ThreadedImport import(1, 1, 300, std::chrono::milliseconds(300));
  EXPECT_EQ(import.result, "");
  EXPECT_FALSE(import.replacedBeforeCopyWritten);
  EXPECT_EQ(import.notesAfter, std::vector<std::string>{"In the backup"});
  EXPECT_EQ(occurrences(import.copyText, "Only in the books"), 300u);
}

}  // namespace
}  // namespace quellix
