#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <vector>

#include "app/kit/row_list_model.h"
#include "app/theme/theme_data.h"
#include "core/model/customer.h"

namespace quellix::app {

// The customers the cart's customer field offers for what was typed, in the order found.
class CustomerOptionModel : public RowListModel<Customer> {
  Q_OBJECT

 public:
  static constexpr int kPhoneRole = Qt::UserRole + 1;

  using RowListModel::RowListModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

// One option: the name, wrapped over as many lines as it needs, and the phone below it. Names
// that differ only at their end ("… General Order Suppliers") stay apart.
class CustomerOptionDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CustomerOptionDelegate(const ThemeData& theme, int textWidth, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where the name and the phone are drawn in a row whose top left is at (0, 0).
  QRect nameRect(const QModelIndex& index) const;
  QRect phoneRect(const QModelIndex& index) const;

  QFont nameFont(const QString& name) const;
  QFont phoneFont() const;

 private:
  static constexpr int kPadX = 12;
  static constexpr int kPadY = 8;
  static constexpr int kGap = 2;

  ThemeData theme_;
  int textWidth_;
};

// The panel under the customer field: 300 × 200 px, scrolling when the options need more.
class CustomerOptionPanel : public QListView {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 200;

  explicit CustomerOptionPanel(const ThemeData& theme, QWidget* parent = nullptr);

  // The delegate the completer's own replaced (it installs one of its own with the panel).
  void useOptionDelegate();
  CustomerOptionDelegate* optionDelegate() const { return delegate_; }

 private:
  CustomerOptionDelegate* delegate_;
};

}  // namespace quellix::app
