#pragma once

#include <QString>
#include <string_view>

#include "app/theme/theme_data.h"
#include "core/util/date_time.h"

class QLabel;

namespace quellix::app {

// Small pieces the payroll screens share.
QString payrollText(std::string_view text);
// A Gregorian date in the abbreviated month-day-year form, whatever calendar the books keep.
std::string payrollGregorianDate(const DateTime& date);
// A red message under an input that is no text field (the drop-downs); hidden until shown.
QLabel* payrollErrorLabel(const ThemeData& theme, const QString& text = {});
// The muted text before or after an input's text (a currency symbol, "%").
QLabel* payrollPrefixLabel(const ThemeData& theme, const QString& text);

}  // namespace quellix::app
