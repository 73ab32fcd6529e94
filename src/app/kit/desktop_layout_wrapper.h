#pragma once

#include <QWidget>

#include "app/kit/layout_mode.h"

namespace quellix::app {

// Keeps a form page's content at the top centre, no wider than its mode allows.
class DesktopLayoutWrapper : public QWidget {
  Q_OBJECT

 public:
  DesktopLayoutWrapper(QWidget* content, LayoutMode mode, QWidget* parent = nullptr);
  // An empty wrapper whose content is built inside `column()` and then given to `setContent`.
  DesktopLayoutWrapper(LayoutMode mode, QWidget* parent);

  // Places the content, once; it may already be a child of `column()`.
  void setContent(QWidget* content);

  // The padded column holding the content; its geometry is the page's.
  QWidget* column() const { return column_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  LayoutMode mode_;
  QWidget* column_;
};

}  // namespace quellix::app
