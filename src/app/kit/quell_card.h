#pragma once

#include <QFrame>
#include <QMargins>
#include <functional>
#include <optional>

class QVariantAnimation;

#include "app/theme/theme_data.h"

namespace quellix::app {

// The application's card: a rounded surface around one content view, optionally tappable.
class QuellCard : public QFrame {
  Q_OBJECT

 public:
  struct Border {
    double width = 1;
    Argb colour = 0;
  };
  struct Options {
    QMargins padding{16, 16, 16, 16};
    std::function<void()> onTap;
    std::optional<Argb> colour;
    std::optional<Border> border;
    std::optional<double> elevation;
  };

  QuellCard(const ThemeData& theme, QWidget* content, Options options, QWidget* parent = nullptr);
  QuellCard(const ThemeData& theme, QWidget* content, QWidget* parent = nullptr)
      : QuellCard(theme, content, Options{}, parent) {}

  static constexpr int kCornerRadius = 12;

  bool isTappable() const { return static_cast<bool>(onTap_); }
  Argb colour() const { return colour_; }
  Border border() const { return border_; }
  double elevation() const { return elevation_; }
  QWidget* content() const { return content_; }

  // Moves the fill and the border from what they are now to these over `milliseconds`, as a
  // selection changes hands between cards.
  void animateLook(Argb colour, Border border, int milliseconds);
  // The running or last change of look; none before the first.
  QVariantAnimation* lookAnimation() const { return lookAnimation_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onTap_;
  Argb colour_;
  Border border_;
  double elevation_;
  QWidget* content_;
  Argb pressColour_;
  bool pressed_ = false;
  QVariantAnimation* lookAnimation_ = nullptr;
};

}  // namespace quellix::app
