#pragma once

#include <QWidget>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/model/organization.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quellix {
class AppLocalizations;
class CartNotifier;
}  // namespace quellix

namespace quellix::app {

// Whether the sale carries tax, and at which rate. Shown only for an organisation that keeps tax
// and a cart with lines.
class TaxControlsWidget : public QWidget {
  Q_OBJECT

 public:
  TaxControlsWidget(const ThemeData& theme, const AppLocalizations& l10n, CartNotifier& cart,
                    QWidget* parent = nullptr);

  void update(const std::optional<Organization>& organization, bool taxEnabled, std::optional<double> rate,
              bool hasItems);

  QCheckBox* toggle() const { return switch_; }
  QLineEdit* field() const { return field_; }
  QLabel* message() const { return message_; }

 private:
  const AppLocalizations& l10n_;
  CartNotifier& cart_;
  QLabel* label_;
  QCheckBox* switch_;
  QLineEdit* field_;
  QLabel* percent_;
  QLabel* message_;
  std::optional<double> rate_;
  bool first_ = true;
};

}  // namespace quellix::app
