/*
 * Builds an editable tax card from an organisation and writes the edits back when asked. The form_
 * object holds the values being edited: the switch, dropdown and text fields feed it through
 * callbacks, and refreshPreview turns it into sample amounts. Nothing goes to storage before
 * saveTaxSettings hands a copy of the form to saveOrganizationFields. The dropdown takes its
 * selection, and the save button its loading state, at construction, so a change to either swaps
 * in a new widget and moves the member pointer with it.
 */
#include "app/admin_settings/tax_settings_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

#include "app/admin_settings/admin_settings_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/switch_indicator.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_tile.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/admin_settings/admin_failure_text.h"
#include "core/screens/admin_settings/organization_patch.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

QString taxText(std::string_view text) { return AdminSettingsParts::text(text); }

}  // namespace

// Copies the context and theme and fills form_ from the organisation first, since the widgets
// below take their starting values from the form. The organisation itself is not kept, so later
// changes to it do not show in this card.
TaxSettingsSection::TaxSettingsSection(const ScreenContext& context, const Organization& organization, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme), form_(organization) {
  setObjectName(QStringLiteral("TaxSettingsSection"));
  const AppLocalizations& l10n = *context_.l10n;
  switch_ = new QCheckBox;
  switch_->setObjectName(QStringLiteral("taxSwitch"));
  setWidgetStyleSheet(switch_, switchIndicatorSheet(theme_));
  switch_->setCursor(Qt::PointingHandCursor);
  // Set before the connect below. The other way round, an organisation with tax enabled would fire
  // toggled here and run setTaxEnabled while details_ is still null.
  switch_->setChecked(form_.enableTax);
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) { setTaxEnabled(on); });
  auto* switchRow = new SettingsTile(theme_, taxText(l10n.enableTaxVat()),
                                     {.subtitle = taxText(l10n.applyTaxSales()),
                                      .iconName = QStringLiteral("percent"),
                                      .trailing = SettingsTile::Trailing::widget,
                                      .trailingWidget = switch_});

  // Holds what is of use only with tax on: label, rate, number and preview. Keeping them under one
  // widget lets a single setVisible call show or hide them together.
  details_ = new QWidget;
  auto* details = new QVBoxLayout(details_);
  details->setContentsMargins(0, 8, 0, 0);
  details->setSpacing(12);
  details->addWidget(AdminSettingsParts::divider(theme_));
  labelDropdown_ = QuellDropdown::of<std::string>(
      theme_, taxText(l10n.taxLabel()), TaxSettingsForm::labels(), form_.taxLabel,
      [](const std::string& label) { return taxText(label); }, [this](const std::string& label) { chooseLabel(label); });
  details->addWidget(labelDropdown_);
  rate_ = new CustomTextField(theme_, {.label = taxText(l10n.taxRatePercent()),
                                       .hint = taxText(l10n.taxRateExample()),
                                       .keyboard = CustomTextField::KeyboardKind::number,
                                       .suffix = AdminSettingsParts::label(theme_, QStringLiteral("%"),
                                                                           theme_.textTheme.bodyMedium, 400,
                                                                           theme_.colors.onSurfaceVariant),
                                       .onChanged = [this](const QString& text) {
                                         // The form keeps the text as typed, not a number, so a
                                         // half-typed rate stays as it is while the user goes on.
                                         form_.rateText = text.toStdString();
                                         // The warning only informs. The text stays in the form
                                         // and the preview still follows it.
                                         if (form_.rateOutOfRange()) {
                                           showAppToast(this, taxText(context_.l10n->taxRateRangeError()),
                                                        {.type = ToastType::warning,
                                                         .duration = std::chrono::milliseconds(2000)});
                                         }
                                         refreshPreview();
                                       }});
  rate_->input()->setText(taxText(form_.rateText));
  details->addWidget(rate_);
  number_ = new CustomTextField(theme_, {.label = taxText(l10n.taxRegistrationNumber()),
                                         .hint = taxText(l10n.enterTaxNumber()),
                                         .onChanged = [this](const QString& text) { form_.numberText = text.toStdString(); }});
  number_->input()->setText(taxText(form_.numberText));
  details->addWidget(number_);

  auto* preview = new QFrame;
  preview->setObjectName(QStringLiteral("taxPreview"));
  preview->setAttribute(Qt::WA_StyledBackground, true);
  // The selector names the object because QLabel derives from QFrame: a plain QFrame rule would
  // also give each label in the preview its own rounded background.
  setWidgetStyleSheet(preview, QStringLiteral("QFrame#taxPreview { background: %1; border-radius: 10px; }")
                                   .arg(ThemeStyle::cssColor(theme_.colors.surfaceContainer)));
  auto* previewColumn = new QVBoxLayout(preview);
  previewColumn->setContentsMargins(16, 12, 16, 12);
  auto* heading = new QHBoxLayout;
  auto* info = new QLabel;
  info->setPixmap(appIconPixmap(QStringLiteral("info"), ThemeStyle::color(theme_.colors.primary), 16));
  heading->addWidget(info);
  heading->addWidget(AdminSettingsParts::label(theme_, taxText(l10n.previewCalculation()), theme_.textTheme.titleSmall,
                                               700, theme_.colors.onSurface),
                     1);
  previewColumn->addLayout(heading);
  // Adds one line to the preview and hands both labels back through the references. The label
  // takes the stretch, which pushes the amount to the right edge.
  const auto previewRow = [this, previewColumn](QLabel*& labelOut, QLabel*& amountOut, const QString& label, int weight) {
    auto* line = new QHBoxLayout;
    labelOut = AdminSettingsParts::label(theme_, label, theme_.textTheme.bodyMedium, weight, theme_.colors.onSurface);
    amountOut = AdminSettingsParts::label(theme_, QString(), theme_.textTheme.bodyMedium, weight, theme_.colors.onSurface);
    line->addWidget(labelOut, 1);
    line->addWidget(amountOut);
    previewColumn->addLayout(line);
  };
  // These two captions never change after they are built, so their pointers are dropped. The tax
  // caption depends on the chosen label and is kept as a member.
  QLabel* subtotalLabel = nullptr;
  QLabel* totalLabel = nullptr;
  previewRow(subtotalLabel, previewSubtotal_, taxText(l10n.subtotal()), 400);
  // Starts with an empty caption; refreshPreview at the end of the constructor fills it together
  // with the amounts.
  previewRow(previewTaxLabel_, previewTax_, QString(), 400);
  previewColumn->addWidget(AdminSettingsParts::divider(theme_));
  previewRow(totalLabel, previewTotal_, taxText(l10n.total()), 700);
  details->addWidget(preview);

  auto* saveRow = new QWidget;
  auto* saveLine = new QHBoxLayout(saveRow);
  saveLine->setContentsMargins(0, 12, 0, 0);
  saveLine->addStretch(1);
  save_ = new CustomButton(theme_, taxText(l10n.saveChanges()), {.onPressed = [this] { saveTaxSettings(); }, .success = true});
  saveLine->addWidget(save_);

  // The save row sits beside details_, not inside it, so that switching tax off can still be saved
  // once the details are hidden.
  auto* card = new SettingsContainer(theme_, {.title = taxText(l10n.taxVatSettings()), .iconName = QStringLiteral("receipt")},
                                     {switchRow, details_, saveRow});
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  details_->setVisible(form_.enableTax);
  // Runs last because it writes to preview labels that exist only from here on.
  refreshPreview();
}

// Serves both a click on the switch and a call from code. When the switch lags behind, setChecked
// fires toggled and enters this method again with the same value; the states then match and the
// recursion ends after one step. Hiding the details destroys nothing, so the label, rate and
// number come back unchanged when tax is switched on again.
void TaxSettingsSection::setTaxEnabled(bool enabled) {
  form_.enableTax = enabled;
  if (switch_->isChecked() != enabled) switch_->setChecked(enabled);
  details_->setVisible(enabled);
}

// Stores the label, then builds a new dropdown that shows it as selected. The rate and number
// fields are left alone, so text typed there survives.
void TaxSettingsSection::chooseLabel(const std::string& label) {
  form_.taxLabel = label;
  QuellDropdown* replacement = QuellDropdown::of<std::string>(
      theme_, taxText(context_.l10n->taxLabel()), TaxSettingsForm::labels(), form_.taxLabel,
      [](const std::string& item) { return taxText(item); }, [this](const std::string& item) { chooseLabel(item); });
  // replaceWidget returns the old layout item, which the caller owns, hence the delete. That frees
  // the item but not the dropdown inside it.
  delete details_->layout()->replaceWidget(labelDropdown_, replacement);
  // This method can be running from the old dropdown's own callback, so its destruction waits
  // until control is back in the event loop.
  labelDropdown_->deleteLater();
  labelDropdown_ = replacement;
  refreshPreview();
}

// Recomputes the sample amounts from form_ and formats them as the organisation's money. The
// formatters are read at each call instead of being kept, so a change in them shows at the next
// refresh. Call it after any change to the label or rate.
void TaxSettingsSection::refreshPreview() {
  const std::shared_ptr<const OrgMoneyFormatters> money = context_.container->read(orgMoneyFormattersProvider);
  const TaxPreview preview = form_.preview();
  previewSubtotal_->setText(taxText(money->format(preview.subtotal)));
  previewTaxLabel_->setText(taxText(form_.previewTaxLabel()));
  previewTax_->setText(taxText(money->format(preview.tax)));
  previewTotal_->setText(taxText(money->format(preview.total)));
}

void TaxSettingsSection::saveTaxSettings() {
  // Ignores a second press while a save is under way.
  if (isSaving_) return;
  // Takes both texts straight from the fields, so the save uses what is on screen even if a change
  // callback did not run.
  form_.rateText = rate_->text().toStdString();
  form_.numberText = number_->text().toStdString();
  isSaving_ = true;
  const AppLocalizations& l10n = *context_.l10n;
  // Swaps the button for one with the given loading state and keeps the new pointer in save_. The
  // new button calls this same method.
  const auto saveButton = [this, &l10n](bool loading) {
    save_ = AdminSettingsParts::replaceButton(
        save_, new CustomButton(theme_, taxText(l10n.saveChanges()),
                                {.onPressed = [this] { saveTaxSettings(); }, .loading = loading, .success = true}));
  };
  saveButton(true);
  try {
    // The save works on its own copy, so its values stay fixed whatever happens to form_
    // meanwhile.
    const TaxSettingsForm form = form_;
    // The callback lets the form write its fields into the organisation it is given, not into the
    // one this section was built from.
    saveOrganizationFields(*context_.container->read(localStorageServiceProvider),
                           [&form](Organization& organization) { form.applyTo(organization); });
    showAppToast(this, taxText(l10n.taxSettingsSaved()), {.type = ToastType::success});
  } catch (...) {
    showAppToast(this,
                 taxText(l10n.taxSettingsError()) + QStringLiteral(": ") +
                     taxText(adminFailureText(std::current_exception())),
                 {.type = ToastType::error});
  }
  // Reached after success and failure alike, because the catch above takes every exception.
  // Without it the guard at the top would block all later saves.
  isSaving_ = false;
  saveButton(false);
}

}  // namespace quellix::app
