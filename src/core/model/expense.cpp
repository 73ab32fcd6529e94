#include "core/model/expense.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Expense>> Expense::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Expense>>("Expense");
    s->field("orgId", &Expense::orgId)
        .field("expenseNumber", &Expense::expenseNumber)
        .field("date", &Expense::date)
        .field("amount", &Expense::amount)
        .field("expenseLedgerId", &Expense::expenseLedgerId)
        .field("paymentLedgerId", &Expense::paymentLedgerId)
        .field("taxAmount", &Expense::taxAmount)
        .field("payeeName", &Expense::payeeName)
        .field("referenceNumber", &Expense::referenceNumber)
        .field("notes", &Expense::notes)
        .field("journalEntryId", &Expense::journalEntryId)
        .field("isCancelled", &Expense::isCancelled)
        .field("createdAt", &Expense::createdAt)
        .field("updatedAt", &Expense::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    s->index("expenseNumber_orgId", {{"expenseNumber", db::IndexKind::hash}, {"orgId", db::IndexKind::hash}}, true);
    s->index("date", {{"date", db::IndexKind::value}});
    // The all-transactions list reads an organisation's documents newest first, page by page.
    s->index("orgId_date", {{"orgId", db::IndexKind::hash}, {"date", db::IndexKind::value}});
    // The all-transactions search texts are made from these (TransactionSearchText).
    s->keepFolded("payeeName").keepFolded("expenseNumber");
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Expense>& expenseForm() {
  static const auto form = [] {
    db::JsonForm<Expense> f(Expense::schema(), "Expense", true);
    f.required("orgId")
        .required("expenseNumber")
        .required("date")
        .withDefault("amount", 0)
        .required("expenseLedgerId")
        .required("paymentLedgerId")
        .withDefault("taxAmount", 0)
        .optional("payeeName")
        .optional("referenceNumber")
        .optional("notes")
        .optional("journalEntryId")
        .withDefault("isCancelled", false)
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json Expense::toJson() const { return expenseForm().toJson(*this); }

Expense Expense::fromJson(const Json& json) { return expenseForm().fromJson(json); }

}  // namespace quellix
