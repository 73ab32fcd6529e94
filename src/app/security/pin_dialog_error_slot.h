#pragma once

#include <QWidget>
#include <optional>

class QLabel;

namespace quellix::app {

struct ThemeData;

// The error line of the PIN dialogs: 8 px of space and a box of fixed height, so the dialog keeps
// its size whether or not an error shows. The message is plain text in the error colour.
class PinDialogErrorSlot : public QWidget {
  Q_OBJECT

 public:
  PinDialogErrorSlot(const ThemeData& theme, Qt::Alignment alignment, QWidget* parent = nullptr);

  void setMessage(const std::optional<QString>& message);
  QString message() const;
  QLabel* label() const { return label_; }

 private:
  QLabel* label_ = nullptr;
};

}  // namespace quellix::app
