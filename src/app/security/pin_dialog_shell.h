#pragma once

#include <QFrame>
#include <vector>

class QScrollArea;

namespace quellix::app {

struct ThemeData;

// The frame of every dialog that asks for a PIN: 16-px corners, at most 400 px wide, the given
// elements top to bottom in 24-px padding, scrolling when taller than the window.
class PinDialogShell : public QFrame {
  Q_OBJECT

 public:
  PinDialogShell(const ThemeData& theme, const std::vector<QWidget*>& content, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QScrollArea* scrollArea() const { return scroll_; }

 private:
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace quellix::app
