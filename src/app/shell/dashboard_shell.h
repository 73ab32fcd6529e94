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
  // `keepKey` says whom and which books the page is for. The dashboard is kept hidden when a page
  // for the same key takes its place, and `showKept` with that key shows it again instead of a
  // new one; an empty key keeps nothing.
  void showPage(QWidget* page, const std::string& location, const std::string& keepKey = {});
  // Shows the dashboard kept for `keepKey` again; false (and nothing changes) if there is none.
  bool showKept(const std::string& keepKey);
  // Deletes the kept dashboard at once, say before a restyle: it is built anew next time.
  void dropKept();
  QWidget* keptPage() const { return keptWrapper_ != nullptr ? keptPage_.data() : nullptr; }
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
  // Puts `wrapper`, a page for `keepKey`, in the page area in place of the page shown (see showPage).
  void replacePage(QWidget* wrapper, const std::string& keepKey);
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
  // Whom the shown page is for; empty: it goes when replaced.
  std::string pageKeepKey_;
  // The dashboard kept hidden while other pages are shown, and whom it was built for.
  QWidget* keptWrapper_ = nullptr;
  QPointer<QWidget> keptPage_;
  std::string keptKey_;
  std::vector<Subscription> subscriptions_;
  // The dashboard's figures, kept current while other pages are shown.
  std::unique_ptr<DashboardKeeper> dashboardKeeper_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix::app
