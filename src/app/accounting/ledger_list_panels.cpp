/*
 * Keeps the alternative panels of a ledger list in one stacked layout and switches between them.
 * The constructor creates the layout without a parent, and placeIn() gives it and the panels a
 * home, so it has to run before any of the show functions: a stacked layout cannot switch to a
 * widget it does not hold. After that, showing a state just changes the current widget.
 */
#include "app/accounting/ledger_list_panels.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QLabel>
#include <QStackedLayout>

#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

LedgerListPanels::LedgerListPanels(const ThemeData& theme, QWidget* empty, QWidget* content)
    : layout_(new QStackedLayout),
      loading_(new QuellLoadingState(theme)),
      error_(new QuellErrorState(theme, {})),
      empty_(empty),
      content_(content) {
  // Failures carry outside text (database and service messages).
  error_->messageLabel()->setTextFormat(Qt::PlainText);
}

void LedgerListPanels::placeIn(QBoxLayout* column, int stretch) {
  column->addLayout(layout_, stretch);
  // The first widget added becomes the current one, so the list starts out as loading. The cast
  // gives the braced list a single element type.
  for (QWidget* panel : {loading_, static_cast<QWidget*>(error_), empty_, content_}) layout_->addWidget(panel);
}

// Null until placeIn() has added the panels.
QWidget* LedgerListPanels::current() const { return layout_->currentWidget(); }

void LedgerListPanels::showLoading() { layout_->setCurrentWidget(loading_); }

void LedgerListPanels::showError(const QString& message) {
  error_->messageLabel()->setText(message);
  layout_->setCurrentWidget(error_);
}

void LedgerListPanels::showEmpty() { layout_->setCurrentWidget(empty_); }

void LedgerListPanels::showContent() { layout_->setCurrentWidget(content_); }

// The view's own class name serves as the selector. `extraCss` lands inside the braces, so it must
// hold declarations, not whole rules.
void LedgerListPanels::makePlain(QAbstractItemView* view, const QString& extraCss) {
  view->setFrameShape(QFrame::NoFrame);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->viewport()->setAutoFillBackground(false);
  setWidgetStyleSheet(view, QStringLiteral("%1 { background: transparent; border: none; %2 }")
                                .arg(QString::fromLatin1(view->metaObject()->className()), extraCss));
}

}  // namespace quellix::app
