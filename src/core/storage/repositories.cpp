#include "core/storage/repositories.h"

namespace quellix {

ProductQuery LocalProductRepository::activeQuery(const std::string& orgId, const std::optional<std::string>& search) {
  ProductQuery query = db_.collection<Product>().filter().orgIdEqualTo(orgId).isActiveEqualTo();
  if (search && !search->empty()) {
    const std::string text = *search;
    query.group([&](ProductQuery& q) { q.nameContains(text).or_().skuContains(text).or_().brandContains(text); });
  }
  return query;
}

std::vector<Product> LocalProductRepository::findActiveByOrgSortedByName(const std::string& orgId) {
  return activeQuery(orgId, std::nullopt).sortByName().findAll();
}

std::vector<Product> LocalProductRepository::findActiveByOrgPaginated(const std::string& orgId, int pageSize, int page,
                                                                      const std::optional<std::string>& search) {
  const int64_t first = static_cast<int64_t>(std::max(page, 1) - 1) * pageSize;
  return activeQuery(orgId, search).sortByName().offset(first).limit(pageSize).findAll();
}

int64_t LocalProductRepository::countActiveByOrg(const std::string& orgId, const std::optional<std::string>& search) {
  return activeQuery(orgId, search).count();
}

Subscription LocalProductRepository::watchActiveOrgChanges(const std::string& orgId, std::function<void()> onChange) {
  return activeQuery(orgId, std::nullopt).watchLazy(std::move(onChange), true);
}

std::optional<Product> LocalProductRepository::getById(int64_t id) { return db_.collection<Product>().get(id); }

std::optional<Invoice> LocalInvoiceRepository::getById(int64_t id) { return db_.collection<Invoice>().get(id); }

Subscription LocalInvoiceRepository::watchSaleByOrg(const std::string& orgId,
                                                    std::function<void(std::vector<Invoice>)> onList) {
  return db_.collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::sale)
      .sortByDateDesc()
      .watch(std::move(onList), true);
}

Subscription LocalInvoiceRepository::watchPurchaseByOrg(const std::string& orgId,
                                                        std::function<void(std::vector<Invoice>)> onList) {
  return db_.collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::purchase)
      .sortByDateDesc()
      .watch(std::move(onList), true);
}

int64_t LocalInvoiceRepository::countPurchaseByOrg(const std::string& orgId) {
  return db_.collection<Invoice>().filter().orgIdEqualTo(orgId).typeEqualTo(InvoiceType::purchase).count();
}

Subscription LocalJournalEntryRepository::watchJournalChangesForOrg(const std::string& orgId, bool fireImmediately,
                                                                    std::function<void()> onChange) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).watchLazy(std::move(onChange), fireImmediately);
}

std::vector<JournalEntry> LocalJournalEntryRepository::findByOrgDateBetween(const std::string& orgId, DateTime start,
                                                                            DateTime end) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).dateBetween(start, end).findAll();
}

std::vector<JournalEntry> LocalJournalEntryRepository::findByOrgDateBefore(const std::string& orgId, DateTime date) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).dateLessThan(date).findAll();
}

}  // namespace quellix
