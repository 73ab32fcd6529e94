#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace quellix::app {

// A modal layer over the whole window: a dimmed backdrop with one dialog centred on it. A click
// on the backdrop or Escape closes it without an answer. It reports its answer exactly once and
// then removes itself.
class QuellDialogOverlay : public QWidget {
  Q_OBJECT

 public:
  using Done = std::function<void(std::optional<QVariant>)>;

  QuellDialogOverlay(QWidget* window, QWidget* dialog, Done done);

  QWidget* dialog() const { return dialog_; }
  bool isFinished() const { return finished_; }
  // A dialog that must be answered (a mandatory update) ignores clicks outside and Escape.
  void setDismissible(bool dismissible) { dismissible_ = dismissible; }
  bool isDismissible() const { return dismissible_; }
  void finish(std::optional<QVariant> answer);
  // Finishes with `answer` when `button` is clicked. A dialog's buttons are made before the
  // overlay, so kit buttons made without an action (drawn disabled) are enabled here.
  void finishOnClick(QAbstractButton* button, std::optional<QVariant> answer);

  // The overlay a widget inside a dialog belongs to, the innermost one when dialogs are stacked.
  static QuellDialogOverlay* containing(QWidget* inside);

 signals:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void place();

  QPointer<QWidget> dialog_;
  Done done_;
  bool finished_ = false;
  bool dismissible_ = true;
};

}  // namespace quellix::app
