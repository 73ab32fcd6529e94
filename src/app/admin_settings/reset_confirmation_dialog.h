#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "app/theme/theme_data.h"

class QCheckBox;
class QLineEdit;

namespace quellix::app {

class CustomButton;
class QuellDialogOverlay;

// "Confirm Reset": the organisation's name typed exactly and the permanence acknowledged before
// the reset button takes a press. Answers true from that button, false from "Cancel".
class ResetConfirmationDialog : public QFrame {
  Q_OBJECT

 public:
  ResetConfirmationDialog(const ThemeData& theme, const QString& organizationName, QWidget* parent = nullptr);
  // Shown with clicks outside ignored.
  static QuellDialogOverlay* open(QWidget* context, const ThemeData& theme, const QString& organizationName,
                                  std::function<void(bool confirmed)> done);

  QLineEdit* nameInput() const { return name_; }
  QCheckBox* acknowledgement() const { return acknowledged_; }
  CustomButton* resetButton() const { return reset_; }
  CustomButton* cancelButton() const { return cancel_; }
  bool canReset() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  QString organizationName_;
  QLineEdit* name_ = nullptr;
  QCheckBox* acknowledged_ = nullptr;
  CustomButton* reset_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

}  // namespace quellix::app
