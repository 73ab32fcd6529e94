#include "core/model/voucher.h"

#include "core/db/json_form.h"
#include "core/util/error.h"

namespace quellix {

std::shared_ptr<const db::Schema<Voucher>> Voucher::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Voucher>>("Voucher");
    s->field("orgId", &Voucher::orgId)
        .field("voucherNumber", &Voucher::voucherNumber)
        .fieldByPosition("type", &Voucher::type)
        .field("date", &Voucher::date)
        .field("amount", &Voucher::amount)
        .field("mainLedgerId", &Voucher::mainLedgerId)
        .field("oppositeLedgerId", &Voucher::oppositeLedgerId)
        .field("referenceNumber", &Voucher::referenceNumber)
        .field("notes", &Voucher::notes)
        .field("journalEntryId", &Voucher::journalEntryId)
        .field("isCancelled", &Voucher::isCancelled)
        .field("createdAt", &Voucher::createdAt)
        .field("updatedAt", &Voucher::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::value}});
    s->index("voucherNumber", {{"voucherNumber", db::IndexKind::hash}});
    s->index("date", {{"date", db::IndexKind::value}});
    // The all-transactions list reads an organisation's documents newest first, page by page.
    s->index("orgId_date", {{"orgId", db::IndexKind::hash}, {"date", db::IndexKind::value}});
    // The all-transactions search texts are made from it (TransactionSearchText).
    s->keepFolded("voucherNumber");
    return s;
  }();
  return schema;
}

namespace {

// Unlike the other records, a voucher is restored only under its own identifier.
void voucherIdFromJson(Voucher& voucher, const Json* value) {
  if (value == nullptr) throw Error("Voucher field \"id\" is missing.");
  voucher.id = JsonReader::toInt(*value, "Voucher field \"id\"");
}

// An unusable type never fails the voucher: it reads as a receipt.
void voucherTypeFromJson(Voucher& voucher, const Json* value) {
  std::optional<std::string_view> name;
  if (value != nullptr && value->is_string()) name = value->get_ref<const std::string&>();
  voucher.type = voucherTypeFromJsonName(name);
}

const db::JsonForm<Voucher>& voucherForm() {
  static const auto form = [] {
    db::JsonForm<Voucher> f(Voucher::schema(), "Voucher", false);
    f.custom(
         "id", [](const Voucher& v) { return Json(v.id); }, voucherIdFromJson)
        .required("orgId")
        .required("voucherNumber")
        .custom(
            "type", [](const Voucher& v) { return Json(std::string(enumName(v.type))); }, voucherTypeFromJson)
        .required("date")
        .required("amount")
        .required("mainLedgerId")
        .required("oppositeLedgerId")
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

Json Voucher::toJson() const { return voucherForm().toJson(*this); }

Voucher Voucher::fromJson(const Json& json) { return voucherForm().fromJson(json); }

}  // namespace quellix
