#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/shell/frame_rules.h"
#include "core/util/subscription.h"

namespace quellix {
class AppLocalizations;
class AppRouter;
class DashboardKeeper;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class DesktopLayoutWrapper;
class AnimatedSidebar;
class ScreenRegistry;
class TopBar;

// The frame around every working screen: the sidebar with the entries the profile may see, the
// top bar, and the page area holding the current route's screen. Moving between framed routes
// keeps the frame (sidebar collapsed or not, a running sync); only the page changes.
class DashboardShell : public QWidget {
  Q_OBJECT

 public:
  DashboardShell(ProviderContainer& container, AppRouter& router, const ScreenRegistry& registry,
                 const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent = nullptr);
  ~DashboardShell() override;

  // Shows `page` (the frame takes it; best built inside `nextPageParent()`) for `location`.
  // Where the next page is built: its place in the page area, kept hidden until `showPage`.
  QWidget* nextPageParent();
  void showPage(QWidget* page, const std::string& location);
  void applyLook(const ThemeData& theme, const AppLocalizations& l10n);
  // Hidden behind a full-window page (the switcher, the lock), the frame starts over as a new one
  // would when it is shown again: the sidebar expanded, no sync shown; a running sync finishes
  // without a toast.
  void leave();
  // Shown again after `leave`, for the same location: the title and the back button follow the
  // router as it is now.
  void showAgain();
  // Deletes at once what `applyLook` builds again (the profile button, the bell, the sidebar's
  // entries), so that a restyle of the application does not visit them first.
  void dropLookParts();
  // Deletes the page at once (it must not be on the call stack); the next `showPage` fills the area.
  void dropPage();

  QWidget* page() const { return page_; }
  const std::string& location() const { return location_; }
  AnimatedSidebar* sidebar() const { return sidebar_; }
  TopBar* topBar() const { return topBar_; }
  // The routes of the visible entries, in order.
  std::vector<std::string> visibleRoutes() const;

 private:
  void rebuildSidebar();
  // The profile button and the bell, built again with each look.
  void fillTopBarSlots();
  void updateForLocation();
  void goBack(const BackAction& action);
  void startSync();

  ProviderContainer& container_;
  AppRouter& router_;
  const ScreenRegistry& registry_;
  ThemeData theme_;
  const AppLocalizations* l10n_;
  std::string location_;
  std::vector<const SidebarEntry*> visible_;
  AnimatedSidebar* sidebar_ = nullptr;
  TopBar* topBar_ = nullptr;
  QPointer<QWidget> profileButton_;
  QPointer<QWidget> notificationMenu_;
  QWidget* pageArea_ = nullptr;
  QPointer<QWidget> page_;
  QWidget* pageWrapper_ = nullptr;
  DesktopLayoutWrapper* nextWrapper_ = nullptr;
  std::vector<Subscription> subscriptions_;
  // The dashboard's figures, kept current while other pages are shown.
  std::unique_ptr<DashboardKeeper> dashboardKeeper_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix::app
