#include "core/model/journal_entry.h"

#include "core/db/json_form.h"
#include "core/util/error.h"

namespace quellix {

std::shared_ptr<const db::Schema<JournalEntry>> JournalEntry::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<JournalEntry>>("JournalEntry");
    s->field("orgId", &JournalEntry::orgId)
        .field("date", &JournalEntry::date)
        .field("voucherNumber", &JournalEntry::voucherNumber)
        .field("narration", &JournalEntry::narration)
        .field("totalAmount", &JournalEntry::totalAmount)
        .field("createdAt", &JournalEntry::createdAt)
        .field("updatedAt", &JournalEntry::updatedAt)
        .field("createdById", &JournalEntry::createdById)
        .field("createdByName", &JournalEntry::createdByName);
    s->children("lines", &JournalEntry::lines, JournalLine::schema());
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    s->index("date", {{"date", db::IndexKind::value}});
    s->index("createdAt", {{"createdAt", db::IndexKind::value}});
    s->index("updatedAt", {{"updatedAt", db::IndexKind::value}});
    s->index("createdById", {{"createdById", db::IndexKind::hash}});
    s->index("orgId_date", {{"orgId", db::IndexKind::hash}, {"date", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

Json linesToJson(const JournalEntry& entry) {
  Json out = Json::array();
  for (const JournalLine& line : entry.lines) out.push_back(line.toJson());
  return out;
}

void linesFromJson(JournalEntry& entry, const Json* value) {
  entry.lines.clear();
  if (value == nullptr) return;
  if (!value->is_array()) throw Error("JournalEntry field \"lines\" must be a list.");
  entry.lines.reserve(value->size());
  for (const Json& line : *value) entry.lines.push_back(JournalLine::fromJson(line));
}

const db::JsonForm<JournalEntry>& journalEntryForm() {
  static const auto form = [] {
    db::JsonForm<JournalEntry> f(JournalEntry::schema(), "JournalEntry", true);
    f.required("orgId")
        .required("date")
        .required("voucherNumber")
        .required("narration")
        .withDefault("totalAmount", 0)
        .custom("lines", linesToJson, linesFromJson)
        .required("createdAt")
        .required("updatedAt")
        .optional("createdById")
        .optional("createdByName");
    return f;
  }();
  return form;
}

}  // namespace

Json JournalEntry::toJson() const { return journalEntryForm().toJson(*this); }

JournalEntry JournalEntry::fromJson(const Json& json) { return journalEntryForm().fromJson(json); }

}  // namespace quellix
