#pragma once

#include <QLabel>
#include <QStackedWidget>
#include <QString>
#include <optional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Small pieces the statement views and analytics cards share.

// A plain-text label (names people typed are never read as markup) in a theme text style.
QLabel* reportText(const QString& text, const TextStyle& style, Argb colour, std::optional<int> weight = std::nullopt);
// A round badge of `accent` at 10 % holding a 16-pixel icon in the accent colour.
QLabel* accentBadge(const QString& icon, Argb accent, int diameter = 32);
// A dot of `colour`, `size` pixels across, for legends.
QLabel* legendDot(Argb colour, int size = 12);
// A thin line in the divider colour.
QWidget* reportDivider(const ThemeData& theme, double opacity = 1.0);

// Shows one of three faces: the kit's loading state, an error text, or the content last given.
class AsyncFace : public QStackedWidget {
  Q_OBJECT

 public:
  enum class Face { loading, error, content };
  // `kitErrorState`: the kit's error state; otherwise the text "Error: " and the message, centred.
  AsyncFace(const ThemeData& theme, bool kitErrorState, QWidget* parent = nullptr);

  void showLoading();
  void showError(const QString& message);
  // Takes ownership; the previous content goes.
  void showContent(QWidget* content);
  Face face() const { return face_; }
  QWidget* content() const { return content_; }
  QString errorText() const { return errorText_; }

 private:
  const ThemeData& theme_;
  bool kitErrorState_;
  QWidget* loading_;
  QWidget* error_ = nullptr;
  QWidget* content_ = nullptr;
  QString errorText_;
  Face face_ = Face::loading;
};

}  // namespace quellix::app
