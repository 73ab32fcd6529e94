#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/tracking_order.h"
#include "core/screens/orders/tracking_order_draft.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDialogOverlay;

// Creates a customer booking or a vendor wishlist entry, or edits one: the party, the date, the
// items with their quantities and a note. Nothing is stored before "Save"; the tracking lists
// show the result by themselves.
class AddTrackingOrderDialog : public QWidget {
  Q_OBJECT

 public:
  // The editable controls of one item row.
  struct ItemRowControls {
    int64_t key = 0;
    QWidget* box = nullptr;
    CustomTextField* name = nullptr;
    CustomTextField* quantity = nullptr;
    QToolButton* remove = nullptr;
  };

  AddTrackingOrderDialog(const ScreenContext& context, TrackingOrderType type, std::optional<TrackingOrder> order,
                         QWidget* parent = nullptr);

  // Shows the dialog over `screen`'s window; a tap outside closes it without saving.
  static QuellDialogOverlay* open(QWidget* screen, const ScreenContext& context, TrackingOrderType type,
                                  std::optional<TrackingOrder> order);

  const QString& title() const { return title_; }
  CustomTextField* partyField() const { return party_; }
  QPushButton* dateButton() const { return date_; }
  QPlainTextEdit* notesField() const { return notes_; }
  const std::vector<ItemRowControls>& itemRows() const { return rows_; }
  CustomButton* addItemButton() const { return addItem_; }
  CustomButton* cancelButton() const { return cancel_; }
  CustomButton* saveButton() const { return save_; }
  const TrackingOrderDraft& draft() const { return draft_; }

  void addItem();
  void removeItem(int64_t key);
  void pickDate();
  void setDate(const DateTime& date);
  void save();

 private:
  void addRowFor(const TrackingOrderDraft::Row& row);
  void showDate();
  void refit();
  // The dialog frame's scroll area that holds this form (none before the frame takes it).
  QScrollArea* frameArea() const;

  ScreenContext context_;
  TrackingOrderDraft draft_;
  QString title_;
  CustomTextField* party_ = nullptr;
  QPushButton* date_ = nullptr;
  QVBoxLayout* rowsColumn_ = nullptr;
  std::vector<ItemRowControls> rows_;
  QPlainTextEdit* notes_ = nullptr;
  CustomButton* addItem_ = nullptr;
  CustomButton* cancel_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace quellix::app
