#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

#include "app/theme/theme_data.h"

namespace quellix::app {

// What a list or figure shows instead of its content while it has nothing to show.
class QuellEmptyState : public QWidget {
  Q_OBJECT

 public:
  enum class Variant { card, simple, compact };

  struct Options {
    QIcon icon;
    QString imageAssetPath;  // wins over the icon
    Variant variant = Variant::card;
  };

  QuellEmptyState(const ThemeData& theme, const QString& title, const QString& message, Options options,
                  QWidget* parent = nullptr);
  QuellEmptyState(const ThemeData& theme, const QString& title, const QString& message, QWidget* parent = nullptr)
      : QuellEmptyState(theme, title, message, Options{}, parent) {}

  QLabel* badge() const { return badge_; }  // none without an icon or image
  QLabel* titleLabel() const { return title_; }
  QLabel* messageLabel() const { return message_; }
  QWidget* card() const { return card_; }  // the card of the card variant, else none

 private:
  QLabel* badge_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* card_ = nullptr;
};

}  // namespace quellix::app
