#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/aging_bar.h"
#include "core/screens/reports/analytics_card_providers.h"

namespace quellix::app {

class AsyncFace;

// The open balances of sale (receivables) or purchase (payables) invoices by age, as one
// stacked bar with a legend.
class AgingReportCard : public QWidget {
  Q_OBJECT

 public:
  AgingReportCard(ProviderContainer& container, const ThemeData& theme, InvoiceType type, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  const std::vector<AgingSegment>& segments() const { return segments_; }

 private:
  void rebuild();
  void refreshFigures();

  ProviderContainer& container_;
  const ThemeData& theme_;
  InvoiceType type_;
  AsyncFace* face_ = nullptr;
  std::vector<AgingSegment> segments_;
  std::optional<AgingReportKey> key_;
  CardWatch<AsyncProvider<std::vector<AgingBucket>>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
