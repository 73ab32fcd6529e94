#pragma once

#include <QWidget>
#include <functional>

#include "app/theme/theme_data.h"

class QLabel;
class QPushButton;

namespace quellix::app {

// What an inventory list shows when loading it failed: the error mark, the kit's error state with
// the failure's text (as plain text) and a Retry button that loads again.
class InventoryLoadError : public QWidget {
  Q_OBJECT

 public:
  InventoryLoadError(const ThemeData& theme, const QString& retryLabel, std::function<void()> onRetry,
                     QWidget* parent = nullptr);

  void setMessage(const QString& message);
  QLabel* messageLabel() const { return message_; }
  QPushButton* retryButton() const { return retry_; }

 private:
  QLabel* message_;
  QPushButton* retry_;
};

}  // namespace quellix::app
