/*
 * Converts texts and dates and builds the small plain-text labels for the payroll screens.
 */
#include "app/payroll/payroll_texts.h"

#include <QLabel>

#include "app/kit/kit_text.h"
#include "core/formatting/ad_date_format.h"

namespace quellix::app {

QString payrollText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string payrollGregorianDate(const DateTime& date) {
  // Built once, at the first call, and reused. The date goes to local time first, so the local day
  // is shown.
  static const AdDateFormat format = AdDateFormat::fromSkeleton("yMMMd");
  return format.format(date.toLocal());
}

QLabel* payrollErrorLabel(const ThemeData& theme, const QString& text) {
  // Created without a parent; the layout it is added to gives it one.
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  label->hide();
  return label;
}

QLabel* payrollPrefixLabel(const ThemeData& theme, const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, theme.textTheme.bodyLarge, std::nullopt, theme.colors.onSurfaceVariant);
  return label;
}

}  // namespace quellix::app
