#pragma once

#include <QStringList>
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

// Revenue, net profit and net margin of the year to date, as three tiles.
class FinancialHealthCards : public QWidget {
  Q_OBJECT

 public:
  FinancialHealthCards(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  QStringList values() const;

 private:
  void rebuild();
  void refreshFigures();

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_ = nullptr;
  std::vector<QLabel*> values_;
  std::optional<std::string> orgId_;
  CardWatch<AsyncProvider<FinancialHealthData>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
