#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/navigation/app_router_listener.h"
#include "app/shell/typed_input_snapshot.h"
#include "core/util/subscription.h"

namespace quellix {
class AppCloseHandler;
class AppLifecycle;
class AppRouter;
class ProviderContainer;
class ReminderTimer;
}  // namespace quellix

namespace quellix::app {

class AppLook;
class DashboardShell;
class FontWarmup;
class QuellDialogOverlay;
class SavingDialog;
class ScreenRegistry;

// The program's one window and its root: frameless, it shows the router's top page, framed
// routes inside the main frame and full-window routes alone; it follows the theme and language,
// shows the application-wide error, reacts to being hidden and shown again, runs the reminder
// check, and holds a close back until a due backup is written.
class MainWindow : public QWidget, private AppRouterListener {
  Q_OBJECT

 public:
  static constexpr int kResizeMargin = 6;

  MainWindow(ProviderContainer& container, const ScreenRegistry& registry, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Shows the router's first location and starts the reminder timer.
  void start();

  DashboardShell* shell() const { return shell_; }
  // The page shown: a full-window page, or the frame's current page.
  QWidget* currentPage() const;
  AppCloseHandler& closeHandler() { return *closeHandler_; }
  AppLook& look() { return *look_; }
  SavingDialog* savingDialog() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void routerChanged(const AppRouter& router) override;
  void showTopPage();
  // While `switcher` waits for a choice, makes the page the frame keeps behind it the dashboard.
  void prepareDashboardBehind(QWidget* switcher);
  std::string memberKey() const;
  // Whom and which books the frame's page was built for: a kept page is shown again only to them.
  std::string pageKeepKey() const;
  void retire(QWidget* widget);
  // The dialogs open over `page` (opened from it or from a widget inside it).
  std::vector<QuellDialogOverlay*> dialogsOver(const QWidget* page) const;
  // Before the application is restyled: lets go of the page the new look builds again.
  void letGoOfPageForLook();
  void lookChanged();
  // Loads the look's faces while the window is idle (see FontWarmup), once per language.
  void warmFonts();
  // Builds the page again in the current look, keeping what was typed, once no dialog of it is open.
  void rebuildPageWhenFree();
  // Hidden or minimised, and back in front: each reported once however the window went.
  void wentAway();
  void cameBack();
  Qt::Edges edgesAt(const QPoint& globalPosition) const;

  ProviderContainer& container_;
  const ScreenRegistry& registry_;
  AppRouter& router_;
  std::unique_ptr<AppLook> look_;
  std::unique_ptr<AppLifecycle> lifecycle_;
  std::unique_ptr<AppCloseHandler> closeHandler_;
  std::unique_ptr<ReminderTimer> reminders_;
  DashboardShell* shell_ = nullptr;
  FontWarmup* fontWarmup_ = nullptr;
  std::string warmedLanguage_;
  QPointer<QWidget> fullPage_;
  QPointer<SavingDialog> savingDialog_;
  std::string shownLocation_;
  // Whom the frame's page was built for (`memberKey`).
  std::string pageMember_;
  // The frame's page was shown again as kept, and nothing was built since.
  bool pageShownAgain_ = false;
  bool wasMinimized_ = false;
  bool away_ = false;
  bool mayClose_ = false;
  bool rebuildPageForLook_ = false;
  // What was typed into the page let go of before a restyle, for the page built in its place.
  std::optional<TypedInputSnapshot> typedBeforeLook_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
