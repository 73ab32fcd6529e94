#include "core/accounting/tax_activities_service.h"

#include "core/model/read_model_query.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"

namespace quellix {

namespace {

// The database's tolerance for "greater than" on amounts.
constexpr double kTaxTolerance = 0.00001;

DateTime startOfDayAfter(const DateTime& date) {
  const DateTime local = date.toLocal();
  return DateTime::local(local.year(), local.month(), local.day() + 1);
}

}  // namespace

TaxActivitiesService::TaxActivitiesService(std::shared_ptr<LocalStorageService> storage)
    : storage_(std::move(storage)) {}

std::vector<TaxEntry> TaxActivitiesService::getTaxEntries(const TaxActivitiesQuery& query) const {
  // Parameters: ?1 organisation, ?2 tolerance, ?3 lower date bound (exclusive), ?4 upper (exclusive).
  std::string dates;
  if (query.startDate) dates += " AND \"date\" > ?3";
  if (query.endDate) dates += " AND \"date\" < ?4";
  const std::string sql =
      "SELECT 0 AS src, id, \"date\" AS d, \"invoiceNumber\", \"partyName\", \"taxableAmount\", \"taxAmount\", "
      "\"taxRate\", \"type\" FROM \"Invoice\" WHERE \"orgId\" = ?1 AND \"taxAmount\" > ?2 "
      "AND coalesce(\"status\", '') <> 'cancelled'" +
      dates +
      " UNION ALL "
      "SELECT 1, id, \"date\", \"expenseNumber\", \"payeeName\", \"amount\", \"taxAmount\", NULL, NULL "
      "FROM \"Expense\" WHERE \"orgId\" = ?1 AND \"taxAmount\" > ?2 AND coalesce(\"isCancelled\", 0) = 0" +
      dates + " ORDER BY d DESC, src, id DESC";
  ReadModelQuery rows(storage_->database(), sql);
  rows.bind(1, query.orgId).bind(2, kTaxTolerance);
  if (query.startDate) rows.bind(3, query.startDate->addSeconds(-1));
  if (query.endDate) rows.bind(4, startOfDayAfter(*query.endDate));

  std::vector<TaxEntry> out;
  while (rows.next()) {
    if (rows.integer(0) == 0) {
      Invoice invoice;
      invoice.id = rows.integer(1);
      invoice.date = rows.dateTime(2);
      invoice.invoiceNumber = rows.text(3);
      invoice.partyName = rows.text(4);
      invoice.taxableAmount = rows.real(5);
      invoice.taxAmount = rows.real(6);
      if (!rows.isNull(7)) invoice.taxRate = rows.real(7);
      invoice.type = tryEnumFromName<InvoiceType>(rows.text(8)).value_or(InvoiceType::sale);
      out.push_back(TaxEntry::fromInvoice(invoice));
    } else {
      Expense expense;
      expense.id = rows.integer(1);
      expense.date = rows.dateTime(2);
      expense.expenseNumber = rows.text(3);
      if (!rows.isNull(4)) expense.payeeName = rows.text(4);
      expense.amount = rows.real(5);
      expense.taxAmount = rows.real(6);
      out.push_back(TaxEntry::fromExpense(expense));
    }
  }
  return out;
}

std::vector<ChangeSource> TaxActivitiesService::changeSources(const std::string& orgId) const {
  auto storage = storage_;
  return {[storage, orgId](std::function<void()> onChange) {
            return storage->database()
                .collection<Invoice>()
                .filter()
                .orgIdEqualTo(orgId)
                .taxAmountGreaterThan()
                .watchLazy(std::move(onChange));
          },
          [storage, orgId](std::function<void()> onChange) {
            return storage->database()
                .collection<Expense>()
                .filter()
                .orgIdEqualTo(orgId)
                .taxAmountGreaterThan()
                .watchLazy(std::move(onChange));
          }};
}

LiveFeedOptions TaxActivitiesService::feedOptions(const std::string& orgId) const {
  LiveFeedOptions options;
  options.scheduler = storage_->scheduler();
  options.debounce = kDebounce;
  options.sources = changeSources(orgId);
  return options;
}

Subscription TaxActivitiesService::getTaxEntriesStream(const TaxActivitiesQuery& query,
                                                       LiveSink<std::vector<TaxEntry>> sink) const {
  return startLiveFeed<std::vector<TaxEntry>>(
      feedOptions(query.orgId), [storage = storage_, query] { return TaxActivitiesService(storage).getTaxEntries(query); },
      std::move(sink));
}

Subscription TaxActivitiesService::getTaxSummaryStream(const TaxActivitiesQuery& query, LiveSink<TaxSummary> sink) const {
  return startLiveFeed<TaxSummary>(
      feedOptions(query.orgId), [storage = storage_, query] { return TaxActivitiesService(storage).getTaxSummary(query); },
      std::move(sink));
}

}  // namespace quellix
