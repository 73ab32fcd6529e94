#include "app/shell/dashboard_shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/desktop_layout_wrapper.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/shell/animated_sidebar.h"
#include "app/shell/catalogue_text.h"
#include "app/shell/screen_registry.h"
#include "app/shell/top_bar.h"
#include "app/theme/display_preference_providers.h"
#include "core/accounting/dashboard_keeper.h"
#include "core/identity/permission_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/shell/cloud_sync.h"
#include "core/state/provider_container.h"
#include "core/storage/profile_providers.h"
#include "core/storage/sync_service_providers.h"

namespace quellix::app {

DashboardShell::DashboardShell(ProviderContainer& container, AppRouter& router, const ScreenRegistry& registry,
                               const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), router_(router), registry_(registry), theme_(theme), l10n_(&l10n) {
  setObjectName(QStringLiteral("dashboardShell"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sidebar_ = new AnimatedSidebar(theme_, this);
  row->addWidget(sidebar_);
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topBar_ = new TopBar(theme_, l10n, this);
  column->addWidget(topBar_);
  pageArea_ = new QWidget(this);
  pageArea_->setObjectName(QStringLiteral("pageArea"));
  auto* pageLayout = new QVBoxLayout(pageArea_);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pageArea_, 1);
  row->addLayout(column, 1);

  connect(sidebar_, &AnimatedSidebar::itemTapped, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(visible_.size())) router_.go(visible_[static_cast<size_t>(index)]->route);
  });
  connect(sidebar_, &AnimatedSidebar::footerTapped, this, [this] {
    // A member leaves their profile; an admin stays active until the switcher chooses.
    if (container_.read(isTeamMemberSessionProvider)) container_.notifier(currentTeamMemberProvider).setState(std::nullopt);
    router_.go("/profile-switcher");
  });
  connect(topBar_, &TopBar::backRequested, this, &DashboardShell::goBack);
  connect(topBar_, &TopBar::syncRequested, this, &DashboardShell::startSync);
  connect(topBar_, &TopBar::themeToggleRequested, this, [this] {
    const bool dark = container_.read(themeModeProvider) == ThemeMode::dark;
    container_.notifier(themeModeProvider).setThemeMode(dark ? ThemeMode::light : ThemeMode::dark);
  });

  subscriptions_.push_back(container_.listen(currentUserRoleProvider, [this](const TeamMemberRole&) { rebuildSidebar(); }));
  subscriptions_.push_back(container_.listen(hasTeamMembersProvider, [this](const AsyncValue<bool>&) { rebuildSidebar(); }));
  subscriptions_.push_back(container_.listen(themeModeProvider, [this](const ThemeMode& mode) {
    topBar_->setDark(mode == ThemeMode::dark);
  }));
  topBar_->setDark(container_.read(themeModeProvider) == ThemeMode::dark);
  // A failed automatic upload shows on the sync button, with its reason, until one succeeds.
  const std::shared_ptr<CloudUploadStatus> uploads = container_.read(cloudUploadStatusProvider);
  auto showUpload = [this](const std::optional<CloudUploadStatus::Problem>& problem) {
    topBar_->setUploadProblem(problem ? QString::fromStdString(problem->reason) : QString());
  };
  showUpload(uploads->problem());
  const size_t listener = uploads->addListener(showUpload);
  subscriptions_.push_back(Subscription([uploads, listener] { uploads->removeListener(listener); }));
  dashboardKeeper_ = std::make_unique<DashboardKeeper>(container_);
  fillTopBarSlots();
  rebuildSidebar();
}

void DashboardShell::fillTopBarSlots() {
  delete profileButton_;
  delete notificationMenu_;
  if (registry_.profileButton()) {
    profileButton_ = registry_.profileButton()(container_, theme_);
    topBar_->profileSlot()->addWidget(profileButton_);
  }
  if (registry_.notificationMenu()) {
    notificationMenu_ = registry_.notificationMenu()(container_, theme_);
    topBar_->notificationSlot()->addWidget(notificationMenu_);
  }
}

DashboardShell::~DashboardShell() { *alive_ = false; }

std::vector<std::string> DashboardShell::visibleRoutes() const {
  std::vector<std::string> routes;
  for (const SidebarEntry* entry : visible_) routes.push_back(entry->route);
  return routes;
}

namespace {

// The one page kept while others are shown: the home page, the one a person comes back to most.
constexpr const char* kKeptLocation = "/dashboard";

}  // namespace

void DashboardShell::showPage(QWidget* page, const std::string& location, const std::string& keepKey) {
  // The place the page was built in; a page built elsewhere is moved into it.
  DesktopLayoutWrapper* wrapper = std::exchange(nextWrapper_, nullptr);
  if (wrapper == nullptr) wrapper = new DesktopLayoutWrapper(LayoutMode::fullWidth, pageArea_);
  wrapper->setContent(page);
  replacePage(wrapper, keepKey);
  page_ = page;
  location_ = location;
  pageKeepKey_ = keepKey;
  updateForLocation();
}

bool DashboardShell::showKept(const std::string& keepKey) {
  if (keptWrapper_ == nullptr) return false;
  if (keptPage_.isNull() || keepKey.empty() || keptKey_ != keepKey) {
    // Built for someone else, or for other books: never shown again.
    dropKept();
    return false;
  }
  QWidget* wrapper = std::exchange(keptWrapper_, nullptr);
  QWidget* page = keptPage_.data();
  keptPage_ = nullptr;
  replacePage(wrapper, keepKey);
  if (wrapper->isHidden()) wrapper->show();
  page_ = page;
  location_ = kKeptLocation;
  pageKeepKey_ = std::exchange(keptKey_, std::string());
  updateForLocation();
  return true;
}

void DashboardShell::dropKept() {
  delete std::exchange(keptWrapper_, nullptr);
  keptPage_ = nullptr;
  keptKey_.clear();
}

void DashboardShell::replacePage(QWidget* wrapper, const std::string& keepKey) {
  pageArea_->layout()->addWidget(wrapper);
  if (pageWrapper_) {
    // Shown now, before the old page is hidden: each widget shown asks to be painted by a posted
    // event, and those then come before the window's paint that hiding the old page asks for,
    // which thus paints the new page once. Left to the layout, the page would be shown on a later
    // turn of the loop, after that paint, and be painted a second time. It is given the place it
    // will have, so that showing it lays it out once, at its own size. (A page built again for a
    // new look has no page to replace and is shown as before, with the frame's restyle: shown at
    // once there, the light/dark switch took 40 ms longer.)
    wrapper->setGeometry(pageArea_->layout()->contentsRect());
    wrapper->show();
    // The old page may be the one whose button navigated: it goes once that call has returned.
    // Dialogs opened from it close with it, whatever the dialog was waiting for.
    QuellDialogOverlay::closeOpenedFrom(window(), pageWrapper_);
    pageWrapper_->hide();
    pageArea_->layout()->removeWidget(pageWrapper_);
    if (location_ == kKeptLocation && !pageKeepKey_.empty() && pageKeepKey_ == keepKey && !page_.isNull()) {
      // Kept as it stands, hidden: shown again, it is laid out and painted, not built. Its cards
      // follow the books through their own listeners, and catch up as it is shown. The page of
      // someone else, or of other books, goes.
      dropKept();
      keptWrapper_ = pageWrapper_;
      keptPage_ = page_;
      keptKey_ = pageKeepKey_;
    } else {
      // A child being destroyed asks its parent to repaint where it stood, hidden or not; sized
      // to nothing, the old page asks nothing of the new one shown there.
      pageWrapper_->resize(0, 0);
      pageWrapper_->deleteLater();
    }
  }
  pageWrapper_ = wrapper;
}

QWidget* DashboardShell::nextPageParent() {
  if (nextWrapper_ == nullptr) nextWrapper_ = new DesktopLayoutWrapper(LayoutMode::fullWidth, pageArea_);
  return nextWrapper_->column();
}

void DashboardShell::leave() {
  alive_ = std::make_shared<bool>(true);
  topBar_->setSyncing(false);
  sidebar_->expandAtOnce();
}

void DashboardShell::showAgain() {
  updateForLocation();
  show();
}

void DashboardShell::dropLookParts() {
  delete profileButton_;
  delete notificationMenu_;
  sidebar_->setItems({}, -1);
}

void DashboardShell::dropPage() {
  dropKept();
  if (!pageWrapper_) return;
  QuellDialogOverlay::closeOpenedFrom(window(), pageWrapper_);
  pageArea_->layout()->removeWidget(pageWrapper_);
  delete pageWrapper_;
  pageWrapper_ = nullptr;
  page_ = nullptr;
}

void DashboardShell::applyLook(const ThemeData& theme, const AppLocalizations& l10n) {
  theme_ = theme;
  l10n_ = &l10n;
  sidebar_->applyTheme(theme_);
  topBar_->applyLook(theme_, l10n);
  fillTopBarSlots();
  rebuildSidebar();
}

void DashboardShell::rebuildSidebar() {
  SidebarAccess access;
  access.canAccessAccounts = container_.read(canAccessAccountsProvider);
  access.canAccessReports = container_.read(canAccessReportsProvider);
  access.canAccessAnalytics = container_.read(canAccessAnalyticsProvider);
  access.isTeamMemberSession = container_.read(isTeamMemberSessionProvider);
  visible_ = visibleSidebarEntries(access);
  std::vector<SidebarItem> items;
  for (const SidebarEntry* entry : visible_) {
    items.push_back({QString::fromStdString(entry->icon), catalogueText((l10n_->*(entry->label))())});
  }
  const std::optional<Location> location = parseLocation(location_);
  sidebar_->setItems(items, selectedSidebarIndex(visible_, location ? location->path : location_));
  // While the team list loads or fails, only the role decides.
  const AsyncValue<bool>& hasTeam = container_.read(hasTeamMembersProvider);
  const bool withFooter = access.isTeamMemberSession || (hasTeam.valueOrNull() != nullptr && *hasTeam.valueOrNull());
  sidebar_->setFooterLabel(withFooter ? catalogueText(l10n_->switchProfile()) : QString());
}

void DashboardShell::updateForLocation() {
  const std::optional<Location> location = parseLocation(location_);
  if (!location) return;
  sidebar_->setSelectedIndex(selectedSidebarIndex(visible_, location->path));
  topBar_->setTitle(QString::fromStdString(pageTitle(*location, *l10n_)));
  topBar_->setBackAction(backActionFor(*location, router_.hasPushedPage()));
}

void DashboardShell::goBack(const BackAction& action) {
  switch (action.kind) {
    case BackAction::Kind::none:
      return;
    case BackAction::Kind::pop:
      router_.pop();
      return;
    case BackAction::Kind::backToLedger:
    case BackAction::Kind::goToParent:
      router_.go(action.target);
      return;
  }
}

void DashboardShell::startSync() {
  if (topBar_->syncing()) return;
  topBar_->setSyncing(true);
  std::weak_ptr<bool> alive = alive_;
  runCloudSync(container_, [this, alive](std::exception_ptr error,
                                         const std::vector<CatalogRemoteSyncService::PullNotice>& conflicts) {
    // A sync outlives a frame that went away; it then shows nothing.
    if (alive.expired()) return;
    if (error) {
      showAppToast(this, catalogueText(l10n_->cloudUploadFailed(cloudSyncErrorText(error))), {.type = ToastType::error});
    } else {
      // Products the pull had to merge or leave are named, so the person can look at them.
      showAppToast(this, catalogueText(cloudSyncDoneText(*l10n_, conflicts)),
                   {.type = conflicts.empty() ? ToastType::success : ToastType::warning});
    }
    topBar_->setSyncing(false);
  });
}

}  // namespace quellix::app
