#include "app/kit/quell_base_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/content_scroll_area.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog_metrics.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QuellBaseDialog::QuellBaseDialog(const QString& title, QWidget* content, const std::vector<QWidget*>& actions,
                                 const ThemeData& theme, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("quellBaseDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  // Dialogs built on this frame name themselves; the sheet finds the frame by a property instead,
  // which no framed content carries.
  setProperty("quellDialogFrame", true);
  setWidgetStyleSheet(this, QStringLiteral("QFrame[quellDialogFrame=\"true\"] { background: %1; border-radius: 12px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  title_ = new WrappingLabel(title);
  title_->setTextFormat(Qt::PlainText);
  styleText(title_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  column->addWidget(title_);

  // The content at its full height while the window has room; it scrolls only beyond that.
  auto* scroll = new ContentScrollArea;
  scroll->setObjectName(QStringLiteral("quellBaseDialogScroll"));
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  if (content) scroll->setContent(content);
  scroll_ = scroll;
  column->addWidget(scroll_, 1);

  actions_ = new QHBoxLayout;
  actions_->setSpacing(8);
  actions_->addStretch(1);
  for (QWidget* action : actions) actions_->addWidget(action);
  column->addLayout(actions_);
}

void QuellBaseDialog::arrangeActions() {
  int needed = 0;
  int shown = 0;
  for (int i = 0; i < actions_->count(); ++i) {
    const QWidget* action = actions_->itemAt(i)->widget();
    if (action == nullptr || action->isHidden()) continue;
    needed += action->sizeHint().width();
    ++shown;
  }
  needed += std::max(0, shown - 1) * actions_->spacing();
  const QMargins margins = layout()->contentsMargins();
  const bool side = needed <= width() - margins.left() - margins.right();
  const QBoxLayout::Direction direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (actions_->direction() == direction) return;
  actions_->setDirection(direction);
  for (int i = 0; i < actions_->count(); ++i) {
    if (QWidget* action = actions_->itemAt(i)->widget()) actions_->setAlignment(action, side ? Qt::Alignment() : Qt::AlignRight);
  }
}

void QuellBaseDialog::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrangeActions();
}

void QuellBaseDialog::styleText(QLabel* label, const TextStyle& style, int weight, Argb colour) {
  applyKitText(label, style, weight, colour);
}

void QuellBaseDialog::fitTo(int windowWidth) { setFixedWidth(QuellDialogMetrics::baseWidth(windowWidth)); }

void QuellBaseDialog::showEvent(QShowEvent* event) {
  if (window() != this) fitTo(window()->width());
  QFrame::showEvent(event);
}

}  // namespace quellix::app
