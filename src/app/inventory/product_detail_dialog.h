#pragma once

#include <QFrame>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/state/state.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace quellix::app {

class QuellDialogOverlay;

// Opens the detail dialog of `product` over the window `over` sits in, modal; a click outside
// closes it. Returns at once; the dialog writes nothing:
//
//   showProductDetailDialog(this, screenContext, product);
//
// It shows the product as it was when opened (stock, selling price, latest purchase cost) and the
// batches that still hold stock, which it follows live. Its pencil closes it and pushes
// "/inventory/edit" with the Product as the route's extra.
QuellDialogOverlay* showProductDetailDialog(QWidget* over, const ScreenContext& context, const Product& product);

// The dialog itself: loading, error or content, following the product's stock entries.
class ProductDetailDialog : public QFrame {
  Q_OBJECT

 public:
  enum class Face { loading, error, content };

  ProductDetailDialog(const ScreenContext& context, Product product, QWidget* parent = nullptr);

  // At most 80 % of a window this high; the batch list scrolls beyond what fits.
  void fitWindowHeight(int height);

  Face face() const { return face_; }
  const Product& product() const { return product_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* stockValue() const { return stock_; }
  QLabel* sellingValue() const { return selling_; }
  QLabel* latestCostValue() const { return latestCost_; }
  QLabel* errorMessage() const { return errorMessage_; }
  QWidget* emptyNote() const { return emptyNote_; }
  QListView* batchList() const { return batches_; }
  QToolButton* editButton() const { return edit_; }
  QToolButton* closeButton() const { return close_; }
  // A batch row as text, for tests: "<title>|<date line>|<quantity>|marked" (the last only when marked).
  QString batchRowText(int row) const;

 signals:
  void closeRequested();
  void editRequested();

 private:
  QWidget* buildContent();
  QWidget* buildError();
  QWidget* buildStat(const QString& label, QLabel*& value);
  void showEntries();

  ScreenContext context_;
  Product product_;
  Face face_ = Face::loading;
  int windowHeight_ = 800;
  Subscription entries_;
  QStackedLayout* faces_ = nullptr;
  QWidget* loadingFace_ = nullptr;
  QWidget* errorFace_ = nullptr;
  QWidget* contentFace_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* stock_ = nullptr;
  QLabel* selling_ = nullptr;
  QLabel* latestCost_ = nullptr;
  QLabel* errorMessage_ = nullptr;
  QWidget* emptyNote_ = nullptr;
  QListView* batches_ = nullptr;
  QToolButton* edit_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
