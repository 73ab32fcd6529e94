#include "core/model/ledger.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Ledger>> Ledger::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Ledger>>("Ledger");
    s->field("orgId", &Ledger::orgId)
        .field("name", &Ledger::name)
        .field("groupId", &Ledger::groupId)
        .field("openingBalance", &Ledger::openingBalance)
        .field("currentBalance", &Ledger::currentBalance)
        .field("bankName", &Ledger::bankName)
        .field("accountNumber", &Ledger::accountNumber)
        .field("isSystemLedger", &Ledger::isSystemLedger)
        .field("notes", &Ledger::notes)
        .field("updatedAt", &Ledger::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    s->index("groupId", {{"groupId", db::IndexKind::value}});
    // Well-known ledgers are found by exact name on every sale, purchase and expense.
    s->index("orgId_name", {{"orgId", db::IndexKind::hash}, {"name", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Ledger>& ledgerForm() {
  static const auto form = [] {
    db::JsonForm<Ledger> f(Ledger::schema(), "Ledger", true);
    f.required("orgId")
        .required("name")
        .required("groupId")
        .withDefault("openingBalance", 0)
        .withDefault("currentBalance", 0)
        .optional("bankName")
        .optional("accountNumber")
        .withDefault("isSystemLedger", false)
        .optional("notes")
        .optional("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json Ledger::toJson() const { return ledgerForm().toJson(*this); }

Ledger Ledger::fromJson(const Json& json) { return ledgerForm().fromJson(json); }

}  // namespace quellix
