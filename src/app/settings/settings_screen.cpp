/*
 * Shows the settings hub as groups of rows above an account button, and runs the sign-out from
 * question to result. Each part is emptied and built anew when the provider it reads changes, so
 * pointers to tiles and to the button last only until the next rebuild. A tap on a row goes to a
 * route or opens a dialog. Signing out passes through confirmSignOut, signOut and setSigningOut,
 * which share the signingOut_ flag; callbacks that may come late hold a guarded pointer to the
 * screen.
 */
#include "app/settings/settings_screen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/auth/signing_out_overlay.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_section_header.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/about_developer_dialog.h"
#include "app/settings/legal_text_dialog.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_scroll_page.h"
#include "app/settings/settings_tile.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "core/screens/auth/container_sign_out_steps.h"
#include "core/screens/auth/secure_sign_out.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/platform/platform_providers.h"
#include "core/screens/settings/about_info.h"
#include "core/screens/settings/legal_texts.h"
#include "core/screens/settings/settings_hub_providers.h"
#include "core/screens/settings/settings_sign_out_toast.h"
#include "core/state/provider_container.h"

namespace quellix::app {

namespace {

// The rows that open a dialog over the hub, by name.
const char* dialogRowName(SettingsHubRow row) {
  // Any other row gives null, and rebuildGroups then leaves the object name of its tile unset.
  switch (row) {
    case SettingsHubRow::termsOfService:
      return "termsOfServiceTile";
    case SettingsHubRow::privacyPolicy:
      return "privacyPolicyTile";
    case SettingsHubRow::aboutDeveloper:
      return "aboutDeveloperTile";
    default:
      return nullptr;
  }
}

// Holds pointers to text getters instead of texts, so the table is free of any language;
// rebuildGroups calls them on the localization of the screen's context.
struct HubRowLook {
  std::string_view (AppLocalizations::*title)() const;
  std::string_view (AppLocalizations::*subtitle)() const;  // null: none
  const char* icon;
};

// Line icons stand in for the row pictures, drawn in the secondary colour like them.
HubRowLook hubRowLook(SettingsHubRow row) {
  using L = AppLocalizations;
  switch (row) {
    case SettingsHubRow::profileAndBusiness:
      return {&L::profileAndBusiness, &L::adminAndOrganizationDetails, "user-cog"};
    case SettingsHubRow::team:
      return {&L::team, &L::teamSubtitle, "users"};
    case SettingsHubRow::appSettings:
      return {&L::appSettings, &L::appearanceAndLocalization, "sliders-horizontal"};
    case SettingsHubRow::reminders:
      return {&L::remindersNotifications, &L::remindersSubtitle, "bell"};
    case SettingsHubRow::financialSettings:
      return {&L::financialSettings, &L::currencyTaxAndFiscalYear, "coins"};
    case SettingsHubRow::inventorySettings:
      return {&L::inventorySettings, &L::unitsAndCategories, "package"};
    case SettingsHubRow::appSecurity:
      return {&L::appSecurity, &L::pinLockAndRecovery, "shield-check"};
    case SettingsHubRow::dataManagement:
      return {&L::dataManagement, &L::backupExportAndReset, "database"};
    case SettingsHubRow::termsOfService:
      return {&L::termsOfService, nullptr, "file-text"};
    case SettingsHubRow::privacyPolicy:
      return {&L::privacyPolicy, nullptr, "lock"};
    case SettingsHubRow::aboutDeveloper:
      return {&L::aboutDeveloper, nullptr, "briefcase"};
    case SettingsHubRow::appVersion:
      return {&L::appVersion, nullptr, "info"};
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new row is not handled.
  return {&L::settings, nullptr, "settings"};
}

// Takes a group and returns a pointer to a const text getter of AppLocalizations; the caller
// applies it to an instance with `.*`.
std::string_view (AppLocalizations::*hubGroupTitle(SettingsHubGroup group))() const {
  switch (group) {
    case SettingsHubGroup::accountAndOrganization:
      return &AppLocalizations::accountAndOrganization;
    case SettingsHubGroup::generalPreferences:
      return &AppLocalizations::generalPreferences;
    case SettingsHubGroup::businessAndAccounting:
      return &AppLocalizations::businessAndAccounting;
    case SettingsHubGroup::securityAndData:
      return &AppLocalizations::securityAndData;
    case SettingsHubGroup::supportAbout:
      return &AppLocalizations::supportAbout;
  }
  return &AppLocalizations::settings;
}

}  // namespace

// The theme is copied out of the context, and the container and texts are used during
// construction, so these three pointers must not be null here.
SettingsScreen::SettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("SettingsScreen"));
  QVBoxLayout* column = settingsScrollColumn(this, QMargins(16, 16, 16, 16));
  column->setSpacing(0);
  groups_ = new QWidget;
  auto* groupsColumn = new QVBoxLayout(groups_);
  groupsColumn->setContentsMargins(0, 0, 0, 0);
  groupsColumn->setSpacing(0);
  column->addWidget(groups_);
  column->addSpacing(24);
  accountHolder_ = new QWidget;
  auto* holderLayout = new QHBoxLayout(accountHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(accountHolder_);
  column->addSpacing(16);
  column->addStretch(1);

  ProviderContainer& container = *context_.container;
  // Both callbacks hold a bare `this`, so the subscriptions are kept in a member and go when the
  // screen goes.
  subscriptions_.push_back(
      container.listen(settingsHubPermissionsProvider, [this](const SettingsHubPermissions&) { rebuildGroups(); }));
  subscriptions_.push_back(container.listen(authServiceProvider, [this](const auto&) { rebuildAccountButton(); }));
  // The first build is made by direct calls, so the page is filled whether or not a provider
  // changes later.
  rebuildGroups();
  rebuildAccountButton();
  // The version is asked for once the page is up, as the platform answers it.
  QTimer::singleShot(0, this, [this] { loadVersion(); });
}

SettingsScreen::~SettingsScreen() = default;

// The map does not own the tiles: the pointer is good until the next rebuildGroups.
SettingsTile* SettingsScreen::tile(SettingsHubRow row) const {
  const auto found = tiles_.find(row);
  return found != tiles_.end() ? found->second : nullptr;
}

QWidget* SettingsScreen::signingOutOverlay() const { return overlay_.data(); }

void SettingsScreen::rebuildGroups() {
  // The old tiles go with the emptied layout, so the map is cleared right after it; otherwise
  // tile() could hand out pointers to removed widgets.
  QLayout* groups = emptiedLayout(groups_);
  tiles_.clear();
  const AppLocalizations& l10n = *context_.l10n;
  for (const SettingsHubSection& section : settingsHubSections(context_.container->read(settingsHubPermissionsProvider))) {
    auto* header = new QuellSectionHeader(theme_, catalogueText((l10n.*hubGroupTitle(section.group))()));
    groups->addWidget(header);
    std::vector<QWidget*> rows;
    for (SettingsHubRow row : section.rows) {
      const HubRowLook look = hubRowLook(row);
      SettingsTile::Options options;
      if (look.subtitle) options.subtitle = catalogueText((l10n.*look.subtitle)());
      options.iconName = QString::fromLatin1(look.icon);
      // The version row has no action and no chevron. Its subtitle is the loading text until
      // loadVersion has stored a label, and that stored label is used again on later rebuilds.
      if (row == SettingsHubRow::appVersion) {
        options.subtitle = versionText_.isEmpty() ? catalogueText(l10n.loading()) : versionText_;
        options.trailing = SettingsTile::Trailing::none;
      } else {
        // The row is captured by value, as the loop variable is gone by the time of the tap.
        options.onTap = [this, row] { openRow(row); };
      }
      auto* tile = new SettingsTile(theme_, catalogueText((l10n.*look.title)()), std::move(options));
      if (const char* name = dialogRowName(row)) tile->setObjectName(QString::fromLatin1(name));
      tiles_[row] = tile;
      rows.push_back(tile);
    }
    // A group adds two widgets to the column, its header and its card; the card's layout takes
    // over the tiles and the lines between them.
    groups->addWidget(new SettingsContainer(theme_, SettingsContainer::withDividers(theme_, rows)));
  }
}

// Run when the auth service changes and on each call of setSigningOut, since the label, icon,
// action and loading state are all set through the options of a new button.
void SettingsScreen::rebuildAccountButton() {
  QLayout* holder = emptiedLayout(accountHolder_);
  const AppLocalizations& l10n = *context_.l10n;
  const bool signedIn = context_.container->read(authServiceProvider)->currentUser().has_value();
  CustomButton::Options options;
  options.type = ButtonType::text;
  options.loading = signingOut_;
  if (signedIn) {
    options.foregroundColor = theme_.colors.error;
    options.icon = appIcon(QStringLiteral("log-out"), ThemeStyle::color(theme_.colors.error));
    options.onPressed = [this] { confirmSignOut(); };
  } else {
    options.icon = appIcon(QStringLiteral("log-in"), ThemeStyle::color(theme_.colors.primary));
    // Only the router is captured, since going to the sign-in page needs nothing else of the
    // screen.
    AppRouter* router = context_.router;
    options.onPressed = [router] { router->go("/sign-in"); };
  }
  accountButton_ = new CustomButton(theme_, catalogueText(signedIn ? l10n.signOut() : l10n.signIn()), std::move(options));
  accountButton_->setObjectName(QStringLiteral("settingsAccountButton"));
  holder->addWidget(accountButton_);
}

void SettingsScreen::openRow(SettingsHubRow row) {
  // A route wins over a dialog: the switch below is reached only by rows for which
  // settingsHubRoute gives none.
  if (const std::optional<std::string> route = settingsHubRoute(row)) {
    context_.router->go(*route);
    return;
  }
  const AppLocalizations& l10n = *context_.l10n;
  // A default-made AboutInfo supplies the support address that is written into both legal texts.
  const AboutInfo about;
  switch (row) {
    case SettingsHubRow::termsOfService:
      LegalTextDialog::open(this, theme_, catalogueText(l10n.termsOfService()),
                            QString::fromStdString(termsOfServiceText(about.supportEmail)), catalogueText(l10n.close()));
      break;
    case SettingsHubRow::privacyPolicy:
      LegalTextDialog::open(this, theme_, catalogueText(l10n.privacyPolicy()),
                            QString::fromStdString(privacyPolicyText(about.supportEmail)), catalogueText(l10n.close()));
      break;
    case SettingsHubRow::aboutDeveloper:
      AboutDeveloperDialog::open(this, theme_, l10n);
      break;
    default:
      break;
  }
}

void SettingsScreen::confirmSignOut() {
  // This method is public, so it can be called while a sign-out is running; no second question is
  // asked then.
  if (signingOut_) return;
  const AppLocalizations& l10n = *context_.l10n;
  QPointer<SettingsScreen> self(this);
  QuellDialog::confirmation(this, catalogueText(l10n.secureSignOut()), catalogueText(l10n.secureSignOutMessage()),
                            catalogueText(l10n.signOut()),
                            {.cancelText = catalogueText(l10n.cancel()), .isDestructive = true},
                            [self](std::optional<bool> answer) {
                              // A dialog closed without an answer gives no value and counts as a
                              // refusal. The guarded pointer covers a screen that was destroyed
                              // while the question was open.
                              if (self && answer.value_or(false)) self->signOut();
                            });
}

void SettingsScreen::signOut() {
  // Tested again, because a sign-out may have begun between the question and its answer.
  if (signingOut_) return;
  // Set before the run starts, so that even a result delivered at once finds the overlay in place
  // and removes it.
  setSigningOut(true);
  QPointer<SettingsScreen> self(this);
  AppRouter* router = context_.router;
  // Kept in a member so that the object outlives this call.
  signOut_ = std::make_shared<SecureSignOut>(std::make_shared<ContainerSignOutSteps>(*context_.container));
  signOut_->run(
      [self](const AuthToast& toast) {
        // A toast is dropped when the screen is gone or hidden, as it would have nowhere to
        // appear.
        if (!self || !self->isVisible()) return;
        // Error and info keep their kind; whatever else comes is shown as success.
        const ToastType type = toast.kind == AuthToastKind::error  ? ToastType::error
                               : toast.kind == AuthToastKind::info ? ToastType::info
                                                                   : ToastType::success;
        showAppToast(self, QString::fromStdString(settingsSignOutToastText(toast, *self->context_.l10n)), {.type = type});
      },
      [self, router](SecureSignOut::Result result) {
        if (!self) return;
        // The screen is restored before the router moves on, because go() may replace it; nothing
        // of the screen is touched afterwards. With a result other than signedOut the user stays
        // here and can try again.
        self->setSigningOut(false);
        if (result == SecureSignOut::Result::signedOut) router->go("/sign-in");
      });
}

// The flag changes first because rebuildAccountButton reads it for the loading state. Calling this
// twice with the same value neither adds a second overlay nor removes one twice.
void SettingsScreen::setSigningOut(bool signingOut) {
  signingOut_ = signingOut;
  rebuildAccountButton();
  if (signingOut && !overlay_) {
    const AppLocalizations& l10n = *context_.l10n;
    overlay_ = new SigningOutOverlay(theme_, catalogueText(l10n.backingUpAndClearing()),
                                     catalogueText(l10n.securelySigningOut()), this);
    // The overlay is in no layout, so it is sized by hand here and in resizeEvent, then raised
    // above the scroll area.
    overlay_->setGeometry(rect());
    overlay_->show();
    overlay_->raise();
  } else if (!signingOut && overlay_) {
    // Deletion waits for the event loop, so the pointer is cleared at once; a new sign-out begun
    // before then would otherwise find the old overlay and add none.
    overlay_->deleteLater();
    overlay_ = nullptr;
  }
}

void SettingsScreen::loadVersion() {
  const QString version = QCoreApplication::applicationVersion();
  const QString build = QCoreApplication::instance()->property("quellixBuildNumber").toString();
  const std::string label = appVersionLabel(version.toStdString(), build.toStdString());
  if (label.empty()) return;  // unknown: the row keeps "Loading..."
  // Stored before the tile is looked up: if the row is not shown now, a later rebuildGroups still
  // gets the label.
  versionText_ = QString::fromStdString(label);
  if (SettingsTile* row = tile(SettingsHubRow::appVersion)) row->setSubtitle(versionText_);
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (overlay_) overlay_->setGeometry(rect());
}

}  // namespace quellix::app
