#pragma once

#include <QLabel>
#include <QString>

#include "app/theme/theme_data.h"

namespace quellix::app {

class KitSpinner;

// What a list or card shows while its content loads: a spinner and an optional message.
class QuellLoadingState : public QWidget {
  Q_OBJECT

 public:
  QuellLoadingState(const ThemeData& theme, const QString& message = {}, QWidget* parent = nullptr);

  QLabel* messageLabel() const { return message_; }  // none without a message
  KitSpinner* spinner() const { return spinner_; }

 private:
  KitSpinner* spinner_;
  QLabel* message_ = nullptr;
};

}  // namespace quellix::app
