#pragma once

#include <string>
#include <vector>

#include "app/reports/analytics_card_frame.h"
#include "core/screens/reports/aging_bar.h"

namespace quellix::app {

// The open balances of sale (receivables) or purchase (payables) invoices by age, as one
// stacked bar with a legend.
class AgingReportCard : public AnalyticsCardFrame<std::vector<AgingBucket>, AgingReportKey> {
  Q_OBJECT

 public:
  AgingReportCard(ProviderContainer& container, const ThemeData& theme, InvoiceType type, QWidget* parent = nullptr);

  const std::vector<AgingSegment>& segments() const { return segments_; }

 private:
  AgingReportKey keyOf(const std::string& orgId) const override { return AgingReportKey{orgId, type_}; }
  void clearShown() override;
  void showFigures(const std::vector<AgingBucket>& buckets) override;

  InvoiceType type_;
  std::vector<AgingSegment> segments_;
};

}  // namespace quellix::app
