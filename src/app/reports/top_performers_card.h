#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/analytics_card_providers.h"
#include "core/screens/reports/analytics_ranges.h"
#include "core/screens/reports/performer_type.h"

namespace quellix::app {

class AsyncFace;

// The five best products, customers or vendors by amount, with rank badges.
class TopPerformersCard : public QWidget {
  Q_OBJECT

 public:
  TopPerformersCard(ProviderContainer& container, const ThemeData& theme, PerformerType type,
                    std::optional<PickedDayRange> range = std::nullopt, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  // The ranked names as shown.
  const std::vector<TopPerformer>& shown() const { return shown_; }

 private:
  void rebuild();
  void refreshFigures();
  AsyncProvider<std::vector<TopPerformer>> providerOf(const TopPerformersKey& key) const;

  ProviderContainer& container_;
  const ThemeData& theme_;
  PerformerType type_;
  std::optional<PickedDayRange> range_;
  AsyncFace* face_ = nullptr;
  std::vector<TopPerformer> shown_;
  std::optional<TopPerformersKey> key_;
  CardWatch<AsyncProvider<std::vector<TopPerformer>>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
