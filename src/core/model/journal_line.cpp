#include "core/model/journal_line.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<JournalLine>> JournalLine::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<JournalLine>>("JournalLine");
    s->field("ledgerId", &JournalLine::ledgerId)
        .field("debit", &JournalLine::debit)
        .field("credit", &JournalLine::credit)
        .field("description", &JournalLine::description);
    // The history of a ledger and the deletion checks find entries through their lines.
    s->index("ledgerId", {{"ledgerId", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<JournalLine>& journalLineForm() {
  static const auto form = [] {
    db::JsonForm<JournalLine> f(JournalLine::schema(), "JournalLine", false);
    f.optional("ledgerId").withDefault("debit", 0).withDefault("credit", 0).optional("description");
    return f;
  }();
  return form;
}

}  // namespace

Json JournalLine::toJson() const { return journalLineForm().toJson(*this); }

JournalLine JournalLine::fromJson(const Json& json) { return journalLineForm().fromJson(json); }

}  // namespace quellix
