#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

#include "app/kit/quell_card.h"

namespace quellix::app {

// A list row on a card: leading avatar, title with subtitle under it, and an optional trailing view.
class QuellListTile : public QuellCard {
  Q_OBJECT

 public:
  QuellListTile(const ThemeData& theme, QWidget* title, QWidget* subtitle, QWidget* leading, QWidget* trailing,
                std::function<void()> onTap, QWidget* parent = nullptr);

  struct StandardOptions {
    std::optional<Argb> avatarColor;
    QIcon icon;
    QString initials;
    std::function<void()> onTap;
    QString subtitleText;
    QWidget* subtitleWidget = nullptr;  // wins over subtitleText
  };
  // A tile from plain values: a bold elided title, a 13-px one-line subtitle, a 20-radius avatar.
  static QuellListTile* standard(const ThemeData& theme, const QString& title, QWidget* trailing,
                                 StandardOptions options, QWidget* parent = nullptr);
  static QuellListTile* standard(const ThemeData& theme, const QString& title, QWidget* trailing = nullptr) {
    return standard(theme, title, trailing, StandardOptions{});
  }

  QWidget* titleView() const { return title_; }
  QWidget* subtitleView() const { return subtitle_; }
  QWidget* leadingView() const { return leading_; }
  QWidget* trailingView() const { return trailing_; }

 private:
  QWidget* title_;
  QWidget* subtitle_;
  QWidget* leading_;
  QWidget* trailing_;
};

}  // namespace quellix::app
