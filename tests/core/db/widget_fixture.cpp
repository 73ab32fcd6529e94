#include "widget_fixture.h"

namespace quellix::db::testing {

std::shared_ptr<const Schema<Part>> partSchema() {
  static const auto schema = [] {
    auto s = std::make_shared<Schema<Part>>("Part");
    s->field("ledgerId", &Part::ledgerId).field("amount", &Part::amount).field("note", &Part::note);
    s->index("ledgerId", {{"ledgerId", IndexKind::hash}});
    return s;
  }();
  return schema;
}

std::shared_ptr<const Schema<Widget>> widgetSchema() {
  static const auto schema = [] {
    auto s = std::make_shared<Schema<Widget>>("Widget");
    s->field("orgId", &Widget::orgId)
        .field("name", &Widget::name)
        .field("code", &Widget::code)
        .field("syncId", &Widget::syncId)
        .field("quantity", &Widget::quantity)
        .field("ref", &Widget::ref)
        .field("price", &Widget::price)
        .field("rate", &Widget::rate)
        .field("isActive", &Widget::isActive)
        .field("createdAt", &Widget::createdAt)
        .field("expiry", &Widget::expiry)
        .field("type", &Widget::type)
        .field("method", &Widget::method)
        .fieldByPosition("voucherType", &Widget::voucherType)
        .field("tags", &Widget::tags)
        .children("parts", &Widget::parts, partSchema());
    s->index("code_orgId", {{"code", IndexKind::hash}, {"orgId", IndexKind::hash}}, true);
    s->index("syncId", {{"syncId", IndexKind::hash}}, true);
    s->index("name", {{"name", IndexKind::value, false}});
    return s;
  }();
  return schema;
}

WidgetStore::WidgetStore() { reopen(); }

void WidgetStore::reopen() {
  db_.reset();
  db_ = Database::open(path(), {widgetSchema()}, &scheduler_);
}

Widget WidgetStore::make(std::string name, std::string orgId) {
  Widget w;
  w.name = std::move(name);
  w.orgId = std::move(orgId);
  w.createdAt = DateTime::local(2024, 1, 1);
  return w;
}

}  // namespace quellix::db::testing
