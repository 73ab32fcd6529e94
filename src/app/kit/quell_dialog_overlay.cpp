#include "app/kit/quell_dialog_overlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "app/kit/quell_base_dialog.h"

namespace quellix::app {

QuellDialogOverlay::QuellDialogOverlay(QWidget* window, QWidget* dialog, Done done)
    : QWidget(window), dialog_(dialog), done_(std::move(done)) {
  setObjectName(QStringLiteral("quellDialogOverlay"));
  setFocusPolicy(Qt::StrongFocus);
  dialog->setParent(this);
  if (window) window->installEventFilter(this);
  place();
  show();
  raise();
  dialog->show();
  dialog->setFocus();
  if (!dialog->hasFocus()) setFocus();
}

QuellDialogOverlay* QuellDialogOverlay::containing(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* overlay = qobject_cast<QuellDialogOverlay*>(w)) return overlay;
  }
  return nullptr;
}

void QuellDialogOverlay::finish(std::optional<QVariant> answer) {
  if (finished_) return;
  finished_ = true;
  hide();
  Done done = std::move(done_);
  deleteLater();
  emit closed();
  if (done) done(std::move(answer));
}

void QuellDialogOverlay::finishOnClick(QAbstractButton* button, std::optional<QVariant> answer) {
  connect(button, &QAbstractButton::clicked, this, [this, answer] { finish(answer); });
  button->setEnabled(true);
}

bool QuellDialogOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  if (watched == dialog_ && event->type() == QEvent::LayoutRequest) place();
  return QWidget::eventFilter(watched, event);
}

void QuellDialogOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The toolkit's usual modal barrier: black at 54 %.
  painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void QuellDialogOverlay::mousePressEvent(QMouseEvent* event) {
  if (dialog_ && !dialog_->geometry().contains(event->position().toPoint())) {
    if (dismissible_) finish(std::nullopt);
    return;
  }
  event->accept();
}

void QuellDialogOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (dismissible_) finish(std::nullopt);
    return;
  }
  QWidget::keyPressEvent(event);
}

void QuellDialogOverlay::place() {
  QWidget* window = parentWidget();
  if (!window || !dialog_) return;
  setGeometry(0, 0, window->width(), window->height());
  if (auto* frame = qobject_cast<QuellBaseDialog*>(dialog_.data())) frame->fitTo(window->width());
  QSize size = dialog_->sizeHint().expandedTo(dialog_->minimumSize()).boundedTo(dialog_->maximumSize());
  // A dialog never outgrows the window; its scroll area takes what does not fit.
  size = size.boundedTo(QSize(window->width(), std::max(0, window->height() - 48)));
  dialog_->resize(size);
  dialog_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
  if (!dialog_->property("overlayWatched").toBool()) {
    dialog_->setProperty("overlayWatched", true);
    dialog_->installEventFilter(this);
  }
}

}  // namespace quellix::app
