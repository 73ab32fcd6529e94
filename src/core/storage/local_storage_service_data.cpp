// Tracking orders, clearing and the organisation reset.
#include <system_error>

#include "core/model/ledger_database.h"
#include "core/storage/backup_document.h"
#include "core/storage/local_storage_service.h"
#include "core/util/logger.h"

namespace quellix {

void LocalStorageService::saveTrackingOrder(TrackingOrder& order) {
  database().write([&] { database().collection<TrackingOrder>().put(order); });
}

std::vector<TrackingOrder> LocalStorageService::getTrackingOrders() const {
  return database().collection<TrackingOrder>().filter().sortByDateDesc().findAll();
}

Subscription LocalStorageService::watchTrackingOrders(std::function<void(std::vector<TrackingOrder>)> onList,
                                                      std::function<void(std::exception_ptr)> onError) const {
  auto ended = std::make_shared<bool>(false);
  auto emit = [this, ended, onList = std::move(onList), onError = std::move(onError)] {
    if (*ended) return;
    std::vector<TrackingOrder> orders;
    try {
      orders = getTrackingOrders();
    } catch (...) {
      *ended = true;
      if (onError) onError(std::current_exception());
      return;
    }
    onList(std::move(orders));
  };
  emit();
  if (*ended) return Subscription();
  return database().collection<TrackingOrder>().watch(emit);
}

namespace {

// Deletes `folder` with everything in it and makes it again, empty.
void emptyFolder(const std::filesystem::path& folder) {
  if (std::filesystem::exists(folder)) std::filesystem::remove_all(folder);
  if (!std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

}  // namespace

void LocalStorageService::clearAllData(const std::optional<std::string>& userId) {
  db::Database& db = database();
  db.write([&] { forEachBackupSection([&]<typename T>(BackupSection<T>) { db.collection<T>().clear(); }); });

  const std::optional<std::string> folderUser = userId ? userId : openedForUserId_;
  try {
    emptyFolder(directories_.getCompanyLogosDir(folderUser));
  } catch (const std::exception& e) {
    Logger::warning(std::string("clearAllData: failed to delete company logos: ") + e.what());
  }
  try {
    emptyFolder(directories_.getTemplatesDir(folderUser));
  } catch (const std::exception& e) {
    Logger::warning(std::string("clearAllData: failed to delete templates: ") + e.what());
  }
}

void LocalStorageService::resetOrganizationData() {
  db::Database& db = database();
  db.write([&] {
    db.collection<Invoice>().clear();
    db.collection<JournalEntry>().clear();
    db.collection<Product>().clear();
    db.collection<ProductCategory>().clear();
    db.collection<Vendor>().clear();
    db.collection<Customer>().clear();
    db.collection<StockEntry>().clear();
    db.collection<Expense>().clear();
    db.collection<Voucher>().clear();
    db.collection<Note>().clear();
    db.collection<TrackingOrder>().clear();
    db.collection<Ledger>().clear();
    db.collection<AccountGroup>().clear();
    if (std::optional<Organization> organization = getOrganization()) {
      organization->lastExpenseSequence = 0;
      organization->lastVoucherSequence = 0;
      organization->lastReceiptSequence = 0;
      organization->lastPaymentSequence = 0;
      db.collection<Organization>().put(*organization);
    }
  });
}

}  // namespace quellix
