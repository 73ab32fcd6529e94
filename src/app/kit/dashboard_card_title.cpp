#include "app/kit/dashboard_card_title.h"

#include <QHBoxLayout>

#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"

namespace quellix::app {

DashboardCardTitle::DashboardCardTitle(const ThemeData& theme, const QString& title, QWidget* trailing,
                                       QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 16);
  title_ = new WrappingLabel(title);
  title_->setTextFormat(Qt::PlainText);
  applyKitText(title_, theme.textTheme.titleLarge, 600, theme.colors.onSurface);
  row->addWidget(title_, 1);
  if (trailing) row->addWidget(trailing);
}

}  // namespace quellix::app
