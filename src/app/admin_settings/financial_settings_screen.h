#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/admin_settings/fiscal_year_form.h"
#include "core/util/subscription.h"

class QStackedWidget;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDropdown;
class SettingsTile;
class TaxSettingsSection;

// The organisation's currency and fiscal-year start, the tax card and the way to the year-end
// close.
class FinancialSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit FinancialSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void selectMonth(int64_t month);
  void saveSettings();
  void showCurrencySelectionDialog();
  void updateCurrency(const std::string& code);
  void openYearEndClose();

  const FiscalYearForm& form() const { return form_; }
  SettingsTile* currencyTile() const { return currencyTile_; }
  QuellDropdown* monthDropdown() const { return month_; }
  CustomTextField* dayField() const { return day_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* yearEndButton() const { return yearEnd_; }
  TaxSettingsSection* taxSection() const { return tax_; }

 private:
  void showState();
  void buildPage();
  void refreshCurrency();
  QuellDropdown* makeMonthDropdown();

  ScreenContext context_;
  ThemeData theme_;
  FiscalYearForm form_;
  bool isSaving_ = false;
  QStackedWidget* stack_ = nullptr;
  QWidget* page_ = nullptr;
  SettingsTile* currencyTile_ = nullptr;
  QuellDropdown* month_ = nullptr;
  CustomTextField* day_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* yearEnd_ = nullptr;
  TaxSettingsSection* tax_ = nullptr;
  Subscription organizationSubscription_;
};

}  // namespace quellix::app
