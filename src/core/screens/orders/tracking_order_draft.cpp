/*
 * Holds the edits of one tracking order until build() turns them into an order or names the
 * problem that stops it. Each row pairs the typed texts with the item made from them, and the
 * setters find a row by key and rebuild that item at once. build() reads only the items, never the
 * texts, so any new way of editing a row must rebuild its item too.
 */
#include "core/screens/orders/tracking_order_draft.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/util/number_text.h"

namespace quellix {

TrackingOrderDraft::TrackingOrderDraft(TrackingOrderType type, std::optional<TrackingOrder> editing,
                                       const DateTime& now)
    : type_(type), editing_(std::move(editing)), date_(now) {
  // A new draft starts with one empty row. An edited order gets a row for each stored item, and so
  // none if it had no items.
  if (editing_) {
    partyName_ = editing_->partyName;
    note_ = editing_->note.value_or("");
    date_ = editing_->date;
    for (const TrackingOrderItem& item : editing_->items) appendRow(item);
  } else {
    appendRow(TrackingOrderItem{});
  }
}

std::string TrackingOrderDraft::title() const {
  if (type_ == TrackingOrderType::customer) return isEditing() ? "Edit Booking" : "New Customer Booking";
  return isEditing() ? "Edit Wishlist Item" : "Add to Wishlist";
}

std::string TrackingOrderDraft::partyLabel() const {
  return type_ == TrackingOrderType::customer ? "Customer Name" : "Vendor Name (Optional)";
}

std::optional<std::string> TrackingOrderDraft::partyNameError(std::string_view text) const {
  if (type_ == TrackingOrderType::customer && text.empty()) return std::string("Required");
  return std::nullopt;
}

const TrackingOrderDraft::Row* TrackingOrderDraft::row(int64_t key) const {
  auto found = std::find_if(rows_.begin(), rows_.end(), [key](const Row& r) { return r.key == key; });
  return found == rows_.end() ? nullptr : &*found;
}

// Dropping const is allowed here because this object itself is not const. The pointer is good only
// until rows_ is changed, as adding or removing a row may move the others.
TrackingOrderDraft::Row* TrackingOrderDraft::findRow(int64_t key) { return const_cast<Row*>(std::as_const(*this).row(key)); }

int64_t TrackingOrderDraft::appendRow(TrackingOrderItem item) {
  Row added;
  // Keys count up and are not reused: after rows 1, 2 and 3, removing 2 and adding one gives key
  // 4, so an old key cannot reach a newer row.
  added.key = nextKey_++;
  added.nameText = item.name.value_or("");
  // The texts are taken from the item before it is moved into the row; the other order would read
  // a moved-from name.
  added.quantityText = quantityFieldText(item.quantity);
  added.item = std::move(item);
  rows_.push_back(std::move(added));
  return rows_.back().key;
}

int64_t TrackingOrderDraft::addItem() { return appendRow(TrackingOrderItem{}); }

void TrackingOrderDraft::removeItem(int64_t key) {
  std::erase_if(rows_, [key](const Row& r) { return r.key == key; });
}

void TrackingOrderDraft::setItemName(int64_t key, std::string text) {
  if (Row* found = findRow(key)) {
    found->nameText = std::move(text);
    rebuildItem(*found);
  }
}

void TrackingOrderDraft::setItemQuantityText(int64_t key, std::string text) {
  if (Row* found = findRow(key)) {
    found->quantityText = std::move(text);
    rebuildItem(*found);
  }
}

void TrackingOrderDraft::rebuildItem(Row& row) {
  // The new item is complete before the assignment replaces the old one, so the note can still be
  // read from it. A cleared name becomes an empty string, which build() treats like a missing one.
  row.item = TrackingOrderItem{row.nameText, quantityOf(row.quantityText), row.item.note};
}

// The party name is checked before the items, so a draft failing both reports the name. The draft
// is left unchanged, and the dialog can go on after a problem.
std::variant<TrackingOrder, TrackingOrderDraft::Problem> TrackingOrderDraft::build(const DateTime& now) const {
  if (partyNameError(partyName_)) return Problem::partyNameRequired;
  std::vector<TrackingOrderItem> kept;
  for (const Row& r : rows_) {
    if (r.item.name && !r.item.name->empty()) kept.push_back(r.item);
  }
  if (kept.empty()) return Problem::noNamedItem;

  TrackingOrder order;
  order.type = type_;
  order.partyName = partyName_;
  order.date = date_;
  order.items = std::move(kept);
  order.note = note_;
  order.isDeleted = false;
  // Keeping the id makes the store replace the edited order, and keeping the sync key ties it to
  // the same synced row. The status also survives, since the dialog does not edit it.
  if (editing_) {
    order.id = editing_->id;
    order.status = editing_->status;
    order.createdAt = editing_->createdAt;
    order.syncId = editing_->syncId;
    order.orgId = editing_->orgId;
  } else {
    order.status = type_ == TrackingOrderType::customer ? TrackingOrderStatus::pending : TrackingOrderStatus::wishlist;
    order.createdAt = now;
  }
  order.updatedAt = now;
  return order;
}

std::string TrackingOrderDraft::quantityFieldText(double quantity) {
  // Zero shows as an empty field, and quantityOf() reads empty text back as 0, so the pair agrees.
  if (quantity == 0) return "";
  return shortestDoubleText(quantity);
}

double TrackingOrderDraft::quantityOf(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus; one plus is allowed, never both signs.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // " +2.5 " gives 2.5 and "-2" gives -2, but "+-3" stops here with 0.
  if (text.empty() || (plus && text.front() == '-')) return 0;
  double value = 0;
  // Parsing does not depend on the locale, and the whole text must be used up: "1,5" stops at the
  // comma and so gives 0, not 1.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Anything but a finite number reads as none: a NaN or infinity has no JSON form for the row
  // sync and no meaning as a quantity.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace quellix
