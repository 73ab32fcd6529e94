/*
 * Shows stock health as a ring chart beside a legend, under a heading with the money value of the
 * stock. The constructor gives the base frame its provider, and showFigures turns one set of
 * figures into a fresh widget tree handed to face_. valuation_ points into that tree, so
 * clearShown drops the pointer and valuationText() reads through it only when it is set.
 */
#include "app/reports/inventory_analytics_card.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/quell_card.h"
#include "app/reports/chart_helpers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

InventoryAnalyticsCard::InventoryAnalyticsCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : AnalyticsCardFrame(container, theme, inventoryAnalyticsProvider, QStringLiteral("InventoryAnalyticsCard"),
                         parent) {
  face_->setMinimumHeight(100);
  layout()->addWidget(new QuellCard(theme, face_));
  // showFigures formats the valuation with this provider's value, so it is passed to start; the
  // face already has its place in the layout by then.
  start(orgMoneyFormattersProvider);
}

void InventoryAnalyticsCard::showFigures(const InventoryHealthData& health) {
  // Three zero counts leave the ring nothing to divide, so a centred message stands in for the
  // chart, legend and valuation.
  if (health.healthyCount + health.lowStockCount + health.outOfStockCount == 0) {
    QLabel* none = reportText(QStringLiteral("No inventory data"), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    face_->showContent(none);
    return;
  }
  const auto money = container_.read(orgMoneyFormattersProvider);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(24);
  auto* heading = new QHBoxLayout;
  heading->addWidget(reportText(QStringLiteral("Inventory Health"), theme_.textTheme.titleMedium, theme_.colors.onSurface));
  heading->addStretch(1);
  valuation_ = reportText(QStringLiteral("Valuation: ") + qtText(money->format(health.totalStockValue)),
                          theme_.textTheme.bodySmall, theme_.colors.onSurfaceVariant);
  heading->addWidget(valuation_);
  column->addLayout(heading);

  struct Band {
    const char* label;
    Argb colour;
    int count;
  };
  // One table feeds both the ring and the legend, so colours, order and counts stay in step.
  // Counts of 6, 3 and 1 give ring sections of 6.0, 3.0 and 1.0 and the same figures in the
  // legend.
  const Band bands[] = {{"In Stock", 0xFF37D075, health.healthyCount},
                        {"Low Stock", 0xFFF59E0B, health.lowStockCount},
                        {"Out of Stock", 0xFF5170FF, health.outOfStockCount}};
  std::vector<RingSection> sections;
  for (const Band& band : bands) sections.push_back({static_cast<double>(band.count), band.colour, QString(), 40});
  auto* halves = new QHBoxLayout;
  halves->setSpacing(24);
  QChartView* ring = ringChart(theme_, sections, 30, 200);
  halves->addWidget(ring, 1);
  auto* legend = new QVBoxLayout;
  legend->setSpacing(8);
  // The stretch here and the one after the rows centre the legend vertically beside the ring.
  legend->addStretch(1);
  for (const Band& band : bands) {
    auto* row = new QHBoxLayout;
    row->addWidget(legendDot(band.colour));
    row->addSpacing(8);
    row->addWidget(reportText(QString::fromLatin1(band.label), theme_.textTheme.bodySmall, theme_.colors.onSurface));
    row->addStretch(1);
    row->addWidget(reportText(QString::number(band.count), theme_.textTheme.bodyMedium, theme_.colors.onSurface, QFont::Bold));
    legend->addLayout(row);
  }
  legend->addStretch(1);
  halves->addLayout(legend, 1);
  column->addLayout(halves);
  face_->showContent(content);
  // Fixing the height to the content's hint replaces the 100-pixel minimum from the constructor,
  // so the ring and legend get the height they ask for.
  face_->setFixedHeight(content->sizeHint().height());
}

QString InventoryAnalyticsCard::valuationText() const { return valuation_ ? valuation_->text() : QString(); }

}  // namespace quellix::app
