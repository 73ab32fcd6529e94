#include "core/model/note.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Note>> Note::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Note>>("Note");
    s->field("orgId", &Note::orgId)
        .field("content", &Note::content)
        .field("date", &Note::date)
        .field("colorValue", &Note::colorValue)
        .field("isPinned", &Note::isPinned)
        .field("createdAt", &Note::createdAt)
        .field("updatedAt", &Note::updatedAt)
        .field("syncId", &Note::syncId)
        .field("syncStatus", &Note::syncStatus)
        .field("isDeleted", &Note::isDeleted);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    s->index("date", {{"date", db::IndexKind::value}});
    s->index("createdAt", {{"createdAt", db::IndexKind::value}});
    s->index("updatedAt", {{"updatedAt", db::IndexKind::value}});
    s->index("syncId", {{"syncId", db::IndexKind::hash}}, true);
    return s;
  }();
  return schema;
}

namespace {

// Opaque white, for a note restored without a colour.
constexpr int64_t kDefaultColor = 0xFFFFFFFF;

const db::JsonForm<Note>& noteForm() {
  static const auto form = [] {
    db::JsonForm<Note> f(Note::schema(), "Note", true);
    f.required("orgId")
        .required("content")
        .required("date")
        .withDefault("colorValue", kDefaultColor)
        .withDefault("isPinned", false)
        .required("createdAt")
        .required("updatedAt")
        .optional("syncId")
        // A restored note without a status counts as in step with the server.
        .withDefault("syncStatus", 0)
        .withDefault("isDeleted", false);
    return f;
  }();
  return form;
}

}  // namespace

Json Note::toJson() const { return noteForm().toJson(*this); }

Note Note::fromJson(const Json& json) { return noteForm().fromJson(json); }

}  // namespace quellix
