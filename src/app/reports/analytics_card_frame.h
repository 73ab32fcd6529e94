#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/qt_text.h"
#include "app/reports/card_watch.h"
#include "app/reports/report_widgets.h"
#include "app/theme/theme_data.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/reports/analytics_card_providers.h"

namespace quellix::app {

// What every analytics card does around its drawing: it follows the open organisation (without
// one the card hides), holds the figures of its key from `family` while it stands, and shows them
// loading or failed on its face; the card only says where the face stands, which key it wants
// and how the figures look.
template <class Data, class Key>
class AnalyticsCardFrame : public QWidget {
 public:
  AsyncFace* face() const { return face_; }
  const std::optional<Key>& key() const { return key_; }

 protected:
  AnalyticsCardFrame(ProviderContainer& container, const ThemeData& theme, const AsyncProviderFamily<Data, Key>& family,
                     const QString& name, QWidget* parent)
      : QWidget(parent), container_(container), theme_(theme), face_(new AsyncFace(theme, true)), family_(family) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

  // Ends the card's constructor, once the face stands where the card wants it: from here the card
  // follows the organisation and redraws when one of `formatters` changes.
  template <class... Formatters>
  void start(const Formatters&... formatters) {
    subscriptions_.push_back(container_.listen(currentOrgIdProvider, [this](const auto&) { rebuild(); }));
    (subscriptions_.push_back(container_.listen(formatters, [this](const auto&) { refreshFigures(); })), ...);
    rebuild();
  }

  virtual Key keyOf(const std::string& orgId) const = 0;
  // Forgets what the last drawing showed; called before every face change.
  virtual void clearShown() {}
  virtual void showFigures(const Data& data) = 0;

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_;

 private:
  void rebuild() {
    const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
    if (!orgId) {
      watch_.release();
      key_.reset();
      setVisible(false);
      return;
    }
    // Shown again only once the card stands in its page: shown on its own, it would open as a
    // window of its own. Until then the page shows it with itself.
    if (parentWidget() != nullptr) show();
    Key key = keyOf(*orgId);
    if (!key_ || *key_ != key) {
      key_ = key;
      watch_ = CardWatch<AsyncProvider<Data>>(container_, family_(std::move(key)),
                                              [this](const auto&) { refreshFigures(); });
    }
    refreshFigures();
  }

  void refreshFigures() {
    if (!key_) return;
    const AsyncValue<Data>& data = container_.read(family_(*key_));
    clearShown();
    if (data.hasError()) {
      face_->showError(qtText(shownReadFailureText(data.error())));
      return;
    }
    if (!data.hasValue()) {
      face_->showLoading();
      return;
    }
    showFigures(data.value());
  }

  const AsyncProviderFamily<Data, Key>& family_;
  std::optional<Key> key_;
  CardWatch<AsyncProvider<Data>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
