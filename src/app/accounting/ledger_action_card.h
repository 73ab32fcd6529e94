#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/kit/quell_card.h"

namespace quellix::app {

// One large card of the ledger hub: a tinted upper part with the picture in a ringed badge, and
// the title and subtitle below. Tapping it runs its action.
class LedgerActionCard : public QuellCard {
  Q_OBJECT

 public:
  struct Item {
    std::string imageAssetPath;
    Argb accent = 0;
    QString title;
    QString subtitle;
    std::function<void()> action;
  };

  LedgerActionCard(const ThemeData& theme, const Item& item, QWidget* parent = nullptr);

  const QString& title() const { return title_; }

 private:
  QString title_;
};

}  // namespace quellix::app
