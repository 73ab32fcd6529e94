#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/model/invoice_line.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A sale or purchase document with its lines, totals and payment. `partyType` is "customer" or
// "walkin" on a sale, "vendor" or "none" on a purchase; `partyId` is 0 without a party record.
struct Invoice {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string invoiceNumber;
  InvoiceType type = InvoiceType::sale;
  InvoiceStatus status = InvoiceStatus::draft;
  int64_t partyId = 0;
  std::string partyType;
  std::string partyName;
  DateTime date;
  std::optional<DateTime> dueDate;
  std::vector<InvoiceLine> items;
  double subtotal = 0;
  double discountAmount = 0;
  std::optional<double> discountPercent;
  double taxableAmount = 0;
  double taxAmount = 0;
  std::optional<double> taxRate;
  double grandTotal = 0;
  double paidAmount = 0;
  double balanceDue = 0;
  std::optional<PaymentMethod> paymentMethod;
  std::optional<int64_t> journalEntryId;
  std::optional<std::string> notes;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static Invoice fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Invoice>> schema();
};

class InvoiceQuery : public db::QueryBuilder<Invoice, InvoiceQuery> {
 public:
  static constexpr int64_t kCustomerHistoryPageSize = 20;

  using QueryBuilder::QueryBuilder;
  InvoiceQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  InvoiceQuery& typeEqualTo(InvoiceType type) { return equalTo("type", db::enumValue(type)); }
  InvoiceQuery& statusEqualTo(InvoiceStatus status) { return equalTo("status", db::enumValue(status)); }
  // Any of these statuses; none at all matches nothing.
  InvoiceQuery& statusIn(const std::vector<InvoiceStatus>& statuses) {
    return anyOf<InvoiceStatus>(statuses, [](InvoiceQuery& q, const InvoiceStatus& s) { q.statusEqualTo(s); });
  }
  InvoiceQuery& invoiceNumberEqualTo(const std::string& number) { return equalTo("invoiceNumber", number); }
  // Invoices of a stored customer: never a walk-in sale or a purchase.
  InvoiceQuery& partyTypeEqualTo() { return equalTo("partyType", std::string("customer")); }
  InvoiceQuery& partyIdEqualTo(int64_t partyId) { return equalTo("partyId", partyId); }
  InvoiceQuery& dateBetween(const DateTime& lower, const DateTime& upper) { return between("date", lower, upper); }
  InvoiceQuery& dateGreaterThan(const DateTime& date) { return greaterThan("date", date); }
  InvoiceQuery& dateLessThan(const DateTime& date) { return lessThan("date", date); }
  InvoiceQuery& taxAmountGreaterThan() { return greaterThan("taxAmount", 0.0); }
  InvoiceQuery& itemsElement(const std::function<void(InvoiceLineQuery&)>& build) {
    return element<InvoiceLineQuery>("items", build);
  }
  InvoiceQuery& sortByDate() { return sortBy("date"); }
  InvoiceQuery& sortByDateDesc() { return sortByDesc("date"); }

  // A customer's invoices; its count uses these conditions alone, its pages add the sort.
  InvoiceQuery& customerHistory(int64_t customerId) { return partyIdEqualTo(customerId).partyTypeEqualTo(); }
  // Page `number` of a customer's history, newest first, counted from 1.
  InvoiceQuery& customerHistoryPage(int64_t number) {
    return sortByDateDesc()
        .offset((std::max<int64_t>(number, 1) - 1) * kCustomerHistoryPageSize)
        .limit(kCustomerHistoryPageSize);
  }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Invoice> {
  using type = quellix::InvoiceQuery;
};
