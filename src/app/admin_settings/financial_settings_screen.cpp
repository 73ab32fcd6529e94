#include "app/admin_settings/financial_settings_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <algorithm>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_parts.h"
#include "app/admin_settings/tax_settings_section.h"
#include "app/admin_settings/year_end_close_dialog.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_tile.h"
#include "app/theme/theme_style.h"
#include "core/screens/admin_settings/admin_failure_text.h"
#include "core/screens/admin_settings/organization_patch.h"
#include "core/calendar/bs_names.h"
#include "core/formatting/currency.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

QString financialText(std::string_view text) { return AdminSettingsParts::text(text); }

QString currencyLabelOf(std::string_view code) {
  return financialText(getCurrencyName(code)) + QStringLiteral(" (") + financialText(getCurrencySymbol(code)) +
         QStringLiteral(")");
}

const std::optional<Organization>* storedOrganizationOf(ProviderContainer& container) {
  return container.read(organizationProvider).valueOrNull();
}

}  // namespace

FinancialSettingsScreen::FinancialSettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("FinancialSettingsScreen"));
  if (const auto* organization = storedOrganizationOf(*context_.container); organization && *organization) {
    form_ = FiscalYearForm(**organization);
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  stack_->addWidget(new QuellLoadingState(theme_));
  outer->addWidget(stack_);
  organizationSubscription_ = context_.container->listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { showState(); });
  showState();
}

void FinancialSettingsScreen::showState() {
  const auto* organization = storedOrganizationOf(*context_.container);
  if (!organization || !*organization) {
    stack_->setCurrentIndex(0);
    return;
  }
  if (!page_) {
    buildPage();
    stack_->addWidget(page_);
  }
  refreshCurrency();
  stack_->setCurrentWidget(page_);
}

void FinancialSettingsScreen::buildPage() {
  const AppLocalizations& l10n = *context_.l10n;
  const Organization organization = **storedOrganizationOf(*context_.container);
  page_ = new QWidget;
  QVBoxLayout* column = AdminSettingsParts::scrollingColumn(page_);

  currencyTile_ = new SettingsTile(theme_, financialText(l10n.currency()),
                                   {.subtitle = currencyLabelOf(organization.currency),
                                    .iconName = QStringLiteral("coins"),
                                    .onTap = [this] { showCurrencySelectionDialog(); }});
  currencyTile_->setObjectName(QStringLiteral("currencyTile"));
  column->addWidget(new SettingsContainer(theme_, {currencyTile_}));

  tax_ = new TaxSettingsSection(context_, organization);
  column->addWidget(tax_);

  auto* fiscal = new QWidget;
  auto* fiscalColumn = new QVBoxLayout(fiscal);
  fiscalColumn->setContentsMargins(0, 0, 0, 0);
  fiscalColumn->setSpacing(16);
  fiscalColumn->addWidget(AdminSettingsParts::label(
      theme_,
      QStringLiteral("Select the month and day when your financial year begins. This is used for generating annual reports."),
      theme_.textTheme.bodyMedium, 400, theme_.colors.onSurfaceVariant, true));
  auto* startRow = new QHBoxLayout;
  startRow->setSpacing(16);
  month_ = makeMonthDropdown();
  startRow->addWidget(month_, 2, Qt::AlignBottom);
  day_ = new CustomTextField(theme_, {.label = QStringLiteral("Start Day"),
                                      .validator = [this](const QString&) -> std::optional<QString> {
                                        if (auto error = form_.dayError()) return financialText(*error);
                                        return std::nullopt;
                                      },
                                      .keyboard = CustomTextField::KeyboardKind::number,
                                      .onChanged = [this](const QString& text) { form_.editDay(text.toStdString()); }});
  day_->input()->setText(financialText(form_.dayText()));
  startRow->addWidget(day_, 1, Qt::AlignBottom);
  fiscalColumn->addLayout(startRow);
  auto* saveRow = new QWidget;
  auto* saveLine = new QHBoxLayout(saveRow);
  saveLine->setContentsMargins(0, 0, 0, 0);
  saveLine->addStretch(1);
  save_ = new CustomButton(theme_, financialText(l10n.saveChanges()), {.onPressed = [this] { saveSettings(); }, .success = true});
  saveLine->addWidget(save_);
  fiscalColumn->addWidget(saveRow);
  column->addWidget(new SettingsContainer(
      theme_, {.title = QStringLiteral("Fiscal Year Start Date"), .iconName = QStringLiteral("calendar")}, {fiscal}));

  auto* yearEnd = new QWidget;
  auto* yearEndColumn = new QVBoxLayout(yearEnd);
  yearEndColumn->setContentsMargins(0, 0, 0, 0);
  yearEndColumn->setSpacing(16);
  yearEndColumn->addWidget(AdminSettingsParts::label(
      theme_,
      QStringLiteral("Execute the year-end closing process to zero out all Income and Expense accounts, transferring "
                     "the net balance to Retained Earnings."),
      theme_.textTheme.bodyMedium, 400, theme_.colors.onSurfaceVariant, true));
  yearEnd_ = new CustomButton(theme_, QStringLiteral("Perform Year-End Close"),
                              {.onPressed = [this] { openYearEndClose(); },
                               .type = ButtonType::secondary,
                               .foregroundColor = theme_.colors.error,
                               .icon = appIcon(QStringLiteral("triangle-alert"), ThemeStyle::color(theme_.colors.error))});
  yearEnd_->setObjectName(QStringLiteral("yearEndCloseButton"));
  auto* yearEndRow = new QHBoxLayout;
  yearEndRow->addWidget(yearEnd_);
  yearEndRow->addStretch(1);
  yearEndColumn->addLayout(yearEndRow);
  column->addWidget(new SettingsContainer(
      theme_, {.title = QStringLiteral("Year-End Close"), .iconName = QStringLiteral("calendar-range")}, {yearEnd}));
  column->addStretch(1);
}

QuellDropdown* FinancialSettingsScreen::makeMonthDropdown() {
  const auto* organization = storedOrganizationOf(*context_.container);
  const bool bs = organization && *organization && (*organization)->dateType == DateType::BS;
  QStringList names;
  for (int month = 1; month <= 12; ++month) {
    names << (bs ? financialText(bsMonthName(month)) : financialText(gregorianMonthName(month)));
  }
  const int current = static_cast<int>(form_.selectedMonth()) - 1;
  auto* dropdown = new QuellDropdown(theme_, QStringLiteral("Start Month"), names, current, names.value(current),
                                     [this](int index) { selectMonth(index + 1); });
  dropdown->setObjectName(QStringLiteral("fiscalMonthDropdown"));
  return dropdown;
}

void FinancialSettingsScreen::selectMonth(int64_t month) {
  form_.selectMonth(month);
  QuellDropdown* replacement = makeMonthDropdown();
  if (QWidget* holder = month_->parentWidget(); holder && holder->layout()) {
    delete holder->layout()->replaceWidget(month_, replacement);
  }
  month_->deleteLater();
  month_ = replacement;
}

void FinancialSettingsScreen::refreshCurrency() {
  const auto* organization = storedOrganizationOf(*context_.container);
  if (currencyTile_ && organization && *organization) currencyTile_->setSubtitle(currencyLabelOf((*organization)->currency));
}

void FinancialSettingsScreen::saveSettings() {
  if (isSaving_ || !day_->validate()) return;
  const auto* organization = storedOrganizationOf(*context_.container);
  if (!organization || !*organization) return;
  isSaving_ = true;
  const auto saveButton = [this](bool loading) {
    save_ = AdminSettingsParts::replaceButton(
        save_, new CustomButton(theme_, financialText(context_.l10n->saveChanges()),
                                {.onPressed = [this] { saveSettings(); }, .loading = loading, .success = true}));
  };
  saveButton(true);
  try {
    const FiscalYearForm form = form_;
    updateOrganizationFields(*context_.container, [&form](Organization& stored) { form.applyTo(stored); });
    showAppToast(this, QStringLiteral("Financial settings updated successfully"), {.type = ToastType::success});
  } catch (...) {
    showAppToast(this, QStringLiteral("Error updating settings: ") + financialText(adminFailureText(std::current_exception())),
                 {.type = ToastType::error});
  }
  isSaving_ = false;
  saveButton(false);
}

void FinancialSettingsScreen::showCurrencySelectionDialog() {
  const auto* organization = storedOrganizationOf(*context_.container);
  if (!organization || !*organization) return;
  std::vector<std::string> codes;
  for (const Currency& currency : currencies) codes.emplace_back(currency.code);
  std::string current = (*organization)->currency;
  if (std::find(codes.begin(), codes.end(), current) == codes.end()) current = codes.front();
  QPointer<FinancialSettingsScreen> self(this);
  QuellDialog::selection<std::string>(
      this, QStringLiteral("Select Currency"), codes, [](const std::string& code) { return currencyLabelOf(code); },
      current, {}, [self](std::optional<std::string> chosen) {
        if (self && chosen) self->updateCurrency(*chosen);
      });
}

void FinancialSettingsScreen::updateCurrency(const std::string& code) {
  const auto* organization = storedOrganizationOf(*context_.container);
  if (!organization || !*organization || (*organization)->currency == code) return;
  try {
    saveOrganizationFields(*context_.container->read(localStorageServiceProvider),
                           [&code](Organization& stored) { stored.currency = code; });
    context_.container->invalidate(organizationProvider);
    showAppToast(this, QStringLiteral("Currency updated to ") + financialText(code), {.type = ToastType::success});
  } catch (...) {
    showAppToast(this, QStringLiteral("Failed to update currency: ") + financialText(adminFailureText(std::current_exception())),
                 {.type = ToastType::error});
  }
}

void FinancialSettingsScreen::openYearEndClose() { YearEndCloseDialog::open(this, context_); }

}  // namespace quellix::app
