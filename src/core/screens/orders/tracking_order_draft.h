#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/model/tracking_order.h"
#include "core/util/date_time.h"

namespace quellix {

// What the tracking order dialog holds while it is open: the party name, the date, the note and
// the working item list, for a new booking or wishlist entry or for an edited one. Nothing is
// stored from here; `build` gives the order for the controller to store.
class TrackingOrderDraft {
 public:
  // One editable line. Each row keeps its own key and texts, so removing a row never hands its
  // texts to the row below it.
  struct Row {
    int64_t key = 0;
    TrackingOrderItem item;
    std::string nameText;
    std::string quantityText;
  };

  enum class Problem { partyNameRequired, noNamedItem };

  TrackingOrderDraft(TrackingOrderType type, std::optional<TrackingOrder> editing, const DateTime& now);

  TrackingOrderType type() const { return type_; }
  bool isEditing() const { return editing_.has_value(); }
  std::string title() const;
  std::string partyLabel() const;

  // "Required" for a booking without a customer name; a vendor name may stay empty. Blanks count
  // as a name.
  std::optional<std::string> partyNameError(std::string_view text) const;

  const std::string& partyName() const { return partyName_; }
  void setPartyName(std::string text) { partyName_ = std::move(text); }
  const std::string& note() const { return note_; }
  void setNote(std::string text) { note_ = std::move(text); }
  const DateTime& date() const { return date_; }
  void setDate(const DateTime& date) { date_ = date; }

  const std::vector<Row>& rows() const { return rows_; }
  const Row* row(int64_t key) const;
  // Appends an empty item and returns its row's key.
  int64_t addItem();
  void removeItem(int64_t key);
  // A change of either field makes a new item from both texts, keeping the note the row began with.
  void setItemName(int64_t key, std::string text);
  void setItemQuantityText(int64_t key, std::string text);

  // The order to store (the edited order's identity, status, creation and sync keys kept; the
  // items without a name left out), or what stops the save.
  std::variant<TrackingOrder, Problem> build(const DateTime& now) const;

  // The quantity field's first text: empty for 0, else the number with at least one decimal.
  static std::string quantityFieldText(double quantity);
  // The quantity a field's text stands for: 0 when it is not a finite number.
  static double quantityOf(std::string_view text);

 private:
  Row* findRow(int64_t key);
  void rebuildItem(Row& row);
  int64_t appendRow(TrackingOrderItem item);

  TrackingOrderType type_;
  std::optional<TrackingOrder> editing_;
  std::string partyName_;
  std::string note_;
  DateTime date_;
  std::vector<Row> rows_;
  int64_t nextKey_ = 1;
};

}  // namespace quellix
