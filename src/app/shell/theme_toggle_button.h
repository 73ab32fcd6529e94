#pragma once

#include <QColor>
#include <QToolButton>

class QVariantAnimation;

namespace quellix::app {

// The top bar's light/dark toggle. Its icon offers the other look (a sun while dark, a moon while
// light); when the look changes, the new icon turns in while fading in and the old one turns and
// fades out, over 300 ms.
class ThemeToggleButton : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int kSwitchMs = 300;

  explicit ThemeToggleButton(QWidget* parent = nullptr);

  // The look the window has now, and the colour of the icon. A change of `dark` after the first
  // call animates; the colour alone changes at once.
  void showLook(bool dark, const QColor& tint);

  bool dark() const { return dark_; }
  QVariantAnimation* switchAnimation() const { return switch_; }
  // How far the switch has gone: 0 when it starts, 1 when the new icon stands alone.
  double progress() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintIcon(QPainter& painter, bool dark, double angle, double opacity) const;

  QVariantAnimation* switch_;
  bool dark_ = false;
  bool shown_ = false;
  QColor tint_;
};

}  // namespace quellix::app
