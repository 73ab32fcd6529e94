#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/analytics_card_providers.h"

class QLabel;

namespace quellix::app {

class AsyncFace;

// Total receivables and total payables side by side, each with its two parts.
class ConsolidatedBalancesCard : public QWidget {
  Q_OBJECT

 public:
  ConsolidatedBalancesCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  // "Total Receivables" and "Total Payables" as shown.
  QString receivablesText() const;
  QString payablesText() const;

 private:
  void rebuild();
  void refreshFigures();

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_ = nullptr;
  QLabel* receivables_ = nullptr;
  QLabel* payables_ = nullptr;
  std::optional<std::string> orgId_;
  CardWatch<AsyncProvider<ConsolidatedBalancesData>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
