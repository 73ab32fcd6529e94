#include "app/auth/signing_out_overlay.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

SigningOutOverlay::SigningOutOverlay(const ThemeData& theme, const QString& backingUp, const QString& signingOut,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("signingOutOverlay"));
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(
      this,
      QStringLiteral("#signingOutOverlay { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(new KitSpinner(theme.colors.primary, 36, 3), 0, Qt::AlignHCenter);
  auto* first = new QLabel(backingUp);
  applyKitText(first, theme.textTheme.titleMedium, 700, theme.colors.primary);
  layout->addWidget(first, 0, Qt::AlignHCenter);
  auto* second = new QLabel(signingOut);
  applyKitText(second, theme.textTheme.bodyMedium, std::nullopt, theme.colors.secondary);
  layout->addWidget(second, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace quellix::app
