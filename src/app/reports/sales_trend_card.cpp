/*
 * Shows four sales figures as tiles in a grid that follows the card's width. keyOf turns the
 * picked range into the key for the sales provider, showFigures builds the tiles from the result,
 * and arrangeTiles places them, both after building and on resize. The tile pointers are kept for
 * placing them again and for reading the values back; clearShown drops them together with the
 * grid, and arrangeTiles does nothing while there is no grid.
 */
#include "app/reports/sales_trend_card.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "app/reports/metric_tile.h"
#include "core/formatting/money_format.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

SalesTrendCard::SalesTrendCard(ProviderContainer& container, const ThemeData& theme,
                               std::optional<PickedDayRange> range, QWidget* parent)
    : AnalyticsCardFrame(container, theme, salesKPIProvider, QStringLiteral("SalesTrendCard"), parent), range_(range) {
  face_->setMinimumHeight(120);
  layout()->addWidget(face_);
  start(currencySymbolProvider, orgMoneyFormattersProvider, orgDateFormattersProvider);
}

// The limits are exclusive: 801 gives four columns, 800 still gives two, and 500 gives one.
int SalesTrendCard::columnsFor(int width) { return width > 800 ? 4 : width > 500 ? 2 : 1; }

SalesKPIKey SalesTrendCard::keyOf(const std::string& orgId) const {
  // The current time goes along with the range because the range is optional and may be unset.
  const SalesPeriod period = salesPeriodOf(range_, container_.read(localStorageServiceProvider)->clock().now());
  return SalesKPIKey{period.end, orgId, period.start};
}

void SalesTrendCard::clearShown() {
  values_.clear();
  tileWidgets_.clear();
  tiles_ = nullptr;
  grid_ = nullptr;
}

void SalesTrendCard::showFigures(const SalesKPIData& kpi) {
  // Two formats are in use: the total and the average take a fixed en_US format with the currency
  // symbol, while the best day's amount goes through the organisation's formatter.
  const MoneyFormat currency = MoneyFormat::create("en_US", container_.read(currencySymbolProvider), 2);
  const auto money = container_.read(orgMoneyFormattersProvider);
  const auto dates = container_.read(orgDateFormattersProvider);
  const QString none = QStringLiteral("No Data");
  const QString best = kpi.bestDay ? qtText(money->format(kpi.bestDay->amount) + "\n(" +
                                            dates->formatDate(kpi.bestDay->date, "MMM d") + ")")
                                   : none;
  const QString top = kpi.topItem ? qtText(kpi.topItem->name) : none;
  struct TileSpec {
    const char* title;
    Argb accent;
    const char* icon;
    QString value;
  };
  const TileSpec specs[] = {
      {"Total Sales", 0xFF37D075, "banknote", qtText(currency.format(kpi.totalSales))},
      {"Daily Average", 0xFF5170FF, "calendar-days", qtText(currency.format(kpi.dailyAverage))},
      {"Best Sales Day", 0xFFF59E0B, "trending-up", best},
      {"Top Selling Item", 0xFF8B5CF6, "shopping-bag", top},
  };
  tiles_ = new QWidget;
  grid_ = new QGridLayout(tiles_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(16);
  for (const TileSpec& spec : specs) {
    QLabel* value = nullptr;
    QWidget* tile = metricTile(theme_, QString::fromLatin1(spec.title), spec.value, QString::fromLatin1(spec.icon),
                               spec.accent, &value);
    tile->setObjectName(QStringLiteral("salesTile"));
    values_.push_back(value);
    tileWidgets_.push_back(tile);
  }
  // columnsFor returns at least one, so zero forces arrangeTiles to place the new tiles even when
  // the width has not changed.
  columns_ = 0;
  face_->showContent(tiles_);
  arrangeTiles();
}

void SalesTrendCard::arrangeTiles() {
  if (grid_ == nullptr) return;
  const int columns = columnsFor(width());
  // A resize that stays within the same column count leaves the placement as it is.
  if (columns == columns_) return;
  columns_ = columns;
  const std::vector<QWidget*>& tiles = tileWidgets_;
  // Taking a tile out of the grid does not delete it; it stays a child of tiles_ and is added
  // again below.
  for (QWidget* tile : tiles) grid_->removeWidget(tile);
  const int available = std::max(1, width());
  // A width of 900 gives four columns of (900 - 48) / 4 = 213, and 213 / 1.8 gives a height of
  // 118, inside the limits of 110 and 160. A width of 600 gives two columns of 292 and a height of
  // 162, cut to 160.
  const int tileWidth = (available - (columns - 1) * 16) / columns;
  const int tileHeight = static_cast<int>(tileWidth / (columns == 1 ? 2.5 : 1.8));
  for (size_t i = 0; i < tiles.size(); ++i) {
    tiles[i]->setFixedHeight(std::max(110, std::min(tileHeight, 160)));
    // Tiles fill row by row: with two columns, index 3 lands in row 1, column 1.
    grid_->addWidget(tiles[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
  // The face takes the height of the newly arranged grid, since fewer columns mean more rows.
  face_->setFixedHeight(tiles_->sizeHint().height());
}

void SalesTrendCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeTiles();
}

// The texts come in the order of the specs in showFigures, and the list is empty after clearShown.
QStringList SalesTrendCard::tileValues() const {
  QStringList out;
  for (QLabel* value : values_) out << value->text();
  return out;
}

}  // namespace quellix::app
