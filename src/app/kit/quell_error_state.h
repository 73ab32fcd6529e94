#pragma once

#include <QLabel>
#include <QString>

#include "app/theme/theme_data.h"

namespace quellix::app {

// What a list or figure shows when loading it failed: an error mark and the failure's text.
class QuellErrorState : public QWidget {
  Q_OBJECT

 public:
  QuellErrorState(const ThemeData& theme, const QString& message, QWidget* parent = nullptr);

  QLabel* messageLabel() const { return message_; }

 private:
  QLabel* message_;
};

}  // namespace quellix::app
