/*
 * Shows dark mode, launch at startup, receipt paper size and language as tiles, and writes each
 * change to its provider. Nothing is edited in place: rebuild() throws the tiles away and makes
 * them again from the providers' current values, and it runs once at construction and then
 * whenever the startup or receipt state changes. Paper size and language are picked in selection
 * dialogs whose answers arrive later, when the page may already be gone, so those callbacks hold
 * guarded pointers. Failures thrown while changing the look, size or language end up as an error
 * toast.
 */
#include "app/settings/general_settings_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_scroll_page.h"
#include "app/settings/settings_switch.h"
#include "app/settings/settings_tile.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/app_locale.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/settings/general_settings_choices.h"
#include "core/shell/receipt_settings_notifier.h"
#include "core/state/provider_container.h"

namespace quellix::app {

namespace {

// Used both for the tile's subtitle and for the entries of the selection dialog, so a language
// reads the same in both places. generalReceiptLabel() does the same for paper sizes.
QString generalLanguageName(const std::string& code) { return QString::fromStdString(getLocaleDisplayName(code)); }

QString generalReceiptLabel(ReceiptPrinterSize size) { return catalogueText(receiptSizeLabel(size)); }

}  // namespace

GeneralSettingsScreen::GeneralSettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("GeneralSettingsScreen"));
  QVBoxLayout* column = settingsScrollColumn(this, QMargins(16, 16, 16, 16));
  // The tiles live in a widget of their own, so rebuild() can empty it without touching the page's
  // column or the stretch that keeps the tiles at the top.
  content_ = new QWidget;
  column->addWidget(content_);
  column->addStretch(1);

  ProviderContainer& container = *context_.container;
  // A new theme or language builds the whole page again (the frame does it), so only the two
  // values no look depends on are followed here.
  subscriptions_.push_back(container.listen(startupProvider, [this](const AsyncValue<bool>&) { rebuild(); }));
  subscriptions_.push_back(container.listen(receiptSettingsProvider, [this](const ReceiptPrinterSize&) { rebuild(); }));
  // The first build is made directly and does not depend on either listener firing.
  rebuild();
}

// Each call replaces the tiles and switches, so a pointer to one of them must not be kept across a
// call. The member pointers are set again along the way.
void GeneralSettingsScreen::rebuild() {
  QLayout* column = emptiedLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;

  // Dark mode: the switch and a tap on the row both flip the look.
  const bool dark = container.read(themeModeProvider) == ThemeMode::dark;
  darkModeSwitch_ = new SettingsSwitch(theme_, dark);
  darkModeSwitch_->setObjectName(QStringLiteral("darkModeSwitch"));
  // Connected only after the switch got its initial state, so building the page cannot itself
  // trigger a theme change.
  connect(darkModeSwitch_, &QAbstractButton::toggled, this, [this](bool on) { setDark(on); });
  darkMode_ = new SettingsTile(theme_, catalogueText(l10n.darkMode()),
                               {.iconName = QStringLiteral("moon"),
                                .trailing = SettingsTile::Trailing::widget,
                                .trailingWidget = darkModeSwitch_,
                                .onTap = [this, dark] { setDark(!dark); }});
  column->addWidget(new SettingsContainer(theme_, {darkMode_}));

  // Launch at login: the switch once the system has answered, a spinner while it is asked, a red
  // mark when it failed; the row reacts only while the answer is known.
  const AsyncValue<bool>& launch = container.read(startupProvider);
  // The previous switch went with the old contents and a new one is made only when the value is
  // known. Without this reset the member would point at a deleted widget during loading or after
  // an error.
  startupSwitch_ = nullptr;
  QWidget* launchTrailing = nullptr;
  std::function<void()> launchTap;
  // Loading is tested before the value, so a state that still carries an earlier value while it is
  // being asked again does not offer the switch.
  if (const bool* enabled = launch.isLoading() ? nullptr : launch.valueOrNull()) {
    startupSwitch_ = new SettingsSwitch(theme_, *enabled);
    startupSwitch_->setObjectName(QStringLiteral("startupSwitch"));
    connect(startupSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
      // The result is not drawn here. It comes back as a new provider state, and the listener set
      // up in the constructor rebuilds the row.
      context_.container->notifier(startupProvider).setStartupEnabled(on);
    });
    launchTrailing = startupSwitch_;
    // Copies the bool because `enabled` points into the provider's state, which can change before
    // the tap. launchTap stays empty in the other two branches.
    launchTap = [this, value = *enabled] { context_.container->notifier(startupProvider).setStartupEnabled(!value); };
  } else if (launch.hasError()) {
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("startupError"));
    mark->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme_.colors.error), 24));
    launchTrailing = mark;
  } else {
    auto* spinner = new KitSpinner(theme_.colors.primary, 20, 2);
    spinner->setObjectName(QStringLiteral("startupSpinner"));
    launchTrailing = spinner;
  }
  startup_ = new SettingsTile(theme_, QStringLiteral("Launch at Startup"),
                              {.subtitle = QStringLiteral("Start Quellix Ledger automatically when you log in"),
                               .iconName = QStringLiteral("log-in"),
                               .trailing = SettingsTile::Trailing::widget,
                               .trailingWidget = launchTrailing,
                               .onTap = launchTap});
  column->addWidget(new SettingsContainer(
      theme_, {.title = QStringLiteral("System Settings"), .iconName = QStringLiteral("settings")}, {startup_}));

  // The subtitle is read from the provider, so a newly chosen size appears through the rebuild
  // that the receipt listener starts.
  receiptSize_ = new SettingsTile(theme_, QStringLiteral("Receipt Paper Size"),
                                  {.subtitle = generalReceiptLabel(container.read(receiptSettingsProvider)),
                                   .iconName = QStringLiteral("printer"),
                                   .onTap = [this] { chooseReceiptSize(); }});
  receiptSize_->setObjectName(QStringLiteral("receiptSizeTile"));
  column->addWidget(new SettingsContainer(
      theme_, {.title = QStringLiteral("Printing Preferences"), .iconName = QStringLiteral("printer")}, {receiptSize_}));

  language_ = new SettingsTile(theme_, catalogueText(l10n.language()),
                               {.subtitle = generalLanguageName(container.read(localeProvider).languageCode),
                                .iconName = QStringLiteral("languages"),
                                .onTap = [this] { chooseLanguage(); }});
  language_->setObjectName(QStringLiteral("languageTile"));
  column->addWidget(new SettingsContainer(
      theme_, {.title = catalogueText(l10n.localization()), .iconName = QStringLiteral("languages")}, {language_}));
}

// Shared by the switch and the row. The exception is caught here because Qt does not support
// letting one escape from a slot into its event handling.
void GeneralSettingsScreen::setDark(bool dark) {
  try {
    context_.container->notifier(themeModeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
  } catch (const std::exception& error) {
    showError(error);
  }
}

void GeneralSettingsScreen::showError(const std::exception& error) {
  showAppToast(this, catalogueText(context_.l10n->error()) + QStringLiteral(": ") + QString::fromUtf8(error.what()),
               {.type = ToastType::error});
}

void GeneralSettingsScreen::chooseReceiptSize() {
  const ReceiptPrinterSize current = context_.container->read(receiptSettingsProvider);
  const auto& choices = receiptSizeChoices();
  // The dialog answers after this method has returned. The guarded pointer turns null if the
  // screen is deleted meanwhile, and the callback then stops before touching it.
  QPointer<GeneralSettingsScreen> self(this);
  QuellDialog::selection<ReceiptPrinterSize>(
      this, QStringLiteral("Select Receipt Size"), std::vector<ReceiptPrinterSize>(choices.begin(), choices.end()),
      generalReceiptLabel, current, {}, [self, current](std::optional<ReceiptPrinterSize> chosen) {
        if (!self) return;
        // The answer is compared with the size that was current when the dialog opened. If
        // changedChoice() yields nothing, neither the setting nor a toast follows.
        const std::optional<ReceiptPrinterSize> size = changedChoice(chosen, current);
        if (!size) return;
        try {
          self->context_.container->notifier(receiptSettingsProvider).setSize(*size);
        } catch (const std::exception& error) {
          // Leaves the callback here, so a failed change is not followed by the success toast.
          return self->showError(error);
        }
        showAppToast(self, QStringLiteral("Receipt size updated to ") + generalReceiptLabel(*size),
                     {.type = ToastType::success});
      });
}

void GeneralSettingsScreen::chooseLanguage() {
  const std::string current = context_.container->read(localeProvider).languageCode;
  std::vector<std::string> codes;
  // The codes come as string views, while the dialog works on std::string, so each one is copied
  // into a string of its own.
  for (std::string_view code : settingsLanguageCodes()) codes.emplace_back(code);
  QPointer<GeneralSettingsScreen> self(this);
  QuellDialog::selection<std::string>(
      this, catalogueText(context_.l10n->languageSelectionTitle()), codes, generalLanguageName,
      std::string(markedLanguageCode(current)), {}, [self, current](std::optional<std::string> chosen) {
        if (!self) return;
        const std::optional<std::string> code = changedChoice(chosen, current);
        if (!code) return;
        // The new language rebuilds every open page, this one included: the toast goes to the
        // window, worded in the language just chosen.
        QPointer<QWidget> window = self->window();
        // Fetched while the page surely exists: setLocale() may delete it, and after that neither
        // self nor its context_ can be used.
        ProviderContainer* container = self->context_.container;
        try {
          container->notifier(localeProvider).setLocale(AppLocale{*code});
        } catch (const std::exception& error) {
          // Tested again because the page may have been replaced before the exception was thrown;
          // without a page the error is dropped.
          if (self) self->showError(error);
          return;
        }
        if (!window) return;
        // context_.l10n belongs to the language before the change, so a catalogue for the new one
        // is looked up. A code that supportsLocale() rejects gets the English sentence, while the
        // language name in it is still that of the chosen code. The catalogue lives only until
        // this callback ends, which is enough to build the text.
        const std::unique_ptr<AppLocalizations> spoken =
            lookupAppLocalizations(supportsLocale(*code) ? *code : std::string("en"));
        showAppToast(window, catalogueText(spoken->languageChanged(getLocaleDisplayName(*code))),
                     {.type = ToastType::success});
      });
}

}  // namespace quellix::app
