#include "app/theme/widget_style_sheet.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace quellix::app {

namespace {

// The sheet a widget waits to be polished with.
constexpr char kPendingSheet[] = "quellixPendingStyleSheet";

// Applies a waiting sheet on the widget's first polish, before Qt polishes the widget itself.
class PendingSheetApplier final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) applyPending(static_cast<QWidget*>(watched));
    return false;
  }

  void applyPending(QWidget* widget) {
    widget->removeEventFilter(this);
    const QVariant pending = widget->property(kPendingSheet);
    if (!pending.isValid()) return;
    widget->setProperty(kPendingSheet, QVariant());
    widget->setStyleSheet(pending.toString());
  }
};

// One for the program's life, shared by every widget (widgets are watched on the window's thread).
PendingSheetApplier& applier() {
  static auto* const shared = new PendingSheetApplier;
  return *shared;
}

}  // namespace

void setWidgetStyleSheet(QWidget* widget, const QString& sheet) {
  if (widget->testAttribute(Qt::WA_WState_Polished)) {
    if (widget->property(kPendingSheet).isValid()) {
      widget->removeEventFilter(&applier());
      widget->setProperty(kPendingSheet, QVariant());
    }
    widget->setStyleSheet(sheet);
    return;
  }
  if (!widget->property(kPendingSheet).isValid()) widget->installEventFilter(&applier());
  widget->setProperty(kPendingSheet, sheet);
}

QString widgetStyleSheet(const QWidget* widget) {
  const QVariant pending = widget->property(kPendingSheet);
  return pending.isValid() ? pending.toString() : widget->styleSheet();
}

}  // namespace quellix::app
