#include "app/dashboard/stock_alert_rows.h"

#include "core/screens/dashboard/stock_alert_texts.h"
#include "core/screens/inventory/expiry_chip.h"

namespace quellix::app {

namespace {

QString alertText(const std::string& text) { return QString::fromStdString(text); }

AlertListRow alertSection(const char* title) {
  AlertListRow row;
  row.section = true;
  row.title = QString::fromUtf8(title);
  return row;
}

}  // namespace

std::vector<AlertListRow> notificationMenuRows(const ThemeData& theme, const std::vector<ExpiringStockItem>& expiring,
                                               const std::vector<Product>& lowStock) {
  std::vector<AlertListRow> rows;
  if (!expiring.empty()) rows.push_back(alertSection("Expiring Soon"));
  for (const ExpiringStockItem& item : expiring) {
    AlertListRow row;
    row.icon = isExpired(item.daysUntilExpiry) ? QStringLiteral("circle-alert") : QStringLiteral("triangle-alert");
    row.iconColour = theme.colors.error;
    row.title = alertText(item.product.name);
    row.subtitle = alertText(expiryMenuLine(item.daysUntilExpiry));
    row.subtitleColour = theme.colors.error;
    row.productId = item.product.id;
    rows.push_back(std::move(row));
  }
  if (!lowStock.empty()) rows.push_back(alertSection("Low Stock"));
  for (const Product& product : lowStock) {
    AlertListRow row;
    row.icon = QStringLiteral("package");
    row.iconColour = theme.customColors.warning;
    row.title = alertText(product.name);
    row.subtitle = alertText(lowStockLine(product));
    row.subtitleColour = theme.colors.onSurfaceVariant;
    row.productId = product.id;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<AlertListRow> expiringBatchRows(const ThemeData& theme, const std::vector<ExpiringStockItem>& expiring,
                                            const OrgDateFormatters& dates) {
  std::vector<AlertListRow> rows;
  rows.reserve(expiring.size());
  for (const ExpiringStockItem& item : expiring) {
    const bool expired = isExpired(item.daysUntilExpiry);
    AlertListRow row;
    row.icon = QStringLiteral("triangle-alert");
    row.iconColour = expired ? theme.colors.error : theme.customColors.warning;
    // The theme has no error container of its own: a tint of the error colour stands in.
    row.circleColour = expired ? withOpacity(theme.colors.error, 0.15) : withOpacity(theme.customColors.warning, 0.15);
    row.title = alertText(item.product.name);
    row.subtitle = alertText(expiringBatchSubtitle(item, dates));
    row.subtitleColour = theme.colors.onSurfaceVariant;
    row.chip = alertText(ExpiryChip::of(item.daysUntilExpiry).text);
    row.chipColour = expired ? theme.colors.error : theme.customColors.warning;
    row.productId = item.product.id;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace quellix::app
