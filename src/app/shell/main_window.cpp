#include "app/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/shell/app_look.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/route_page_view.h"
#include "app/shell/saving_dialog.h"
#include "app/shell/screen_registry.h"
#include "app/shell/typed_input_snapshot.h"
#include "app/theme/font_warmup.h"
#include "core/identity/permission_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/navigation/app_router_provider.h"
#include "core/navigation/location.h"
#include "core/navigation/route_table.h"
#include "core/screens/lock/lock_on_return.h"
#include "core/shell/app_close_handler.h"
#include "core/shell/app_lifecycle.h"
#include "core/shell/first_window_placement.h"
#include "core/shell/global_error_service.h"
#include "core/shell/notification_providers.h"
#include "core/shell/reminder_timer.h"
#include "core/shell/sync_close_jobs.h"
#include "core/state/provider_container.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

// Holds a catalogue for as long as the widget it is a child of. A retired page lingers, hidden,
// until its deferred deletion, and its timers and listeners may still run in that time; a
// language change in between must not free the texts they read.
class CatalogueKeeper : public QObject {
 public:
  CatalogueKeeper(std::shared_ptr<const AppLocalizations> l10n, QObject* parent)
      : QObject(parent), l10n_(std::move(l10n)) {}

 private:
  std::shared_ptr<const AppLocalizations> l10n_;
};

void keepCatalogueWith(QWidget* widget, std::shared_ptr<const AppLocalizations> l10n) {
  if (widget != nullptr) new CatalogueKeeper(std::move(l10n), widget);
}

}  // namespace

MainWindow::MainWindow(ProviderContainer& container, const ScreenRegistry& registry, QWidget* parent)
    : QWidget(parent),
      container_(container),
      registry_(registry),
      router_(*container.read(appRouterProvider)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Quellix Ledger"));
  setWindowFlag(Qt::FramelessWindowHint);
  setMinimumSize(FirstWindowPlacement::kMinimumWidth, FirstWindowPlacement::kMinimumHeight);
  resize(FirstWindowPlacement::kPreferredWidth, FirstWindowPlacement::kPreferredHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Within the screen's free area: on a 1366 x 768 laptop the preferred height would put the
    // caption buttons above the screen's top.
    const QRect area = screen->availableGeometry();
    const WindowRect placed = FirstWindowPlacement::within({area.x(), area.y(), area.width(), area.height()});
    setGeometry(placed.x, placed.y, placed.width, placed.height);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setAttribute(Qt::WA_StyledBackground);

  look_ = std::make_unique<AppLook>(container_, [this] { lookChanged(); }, [this] { letGoOfPageForLook(); });
  lifecycle_ = std::make_unique<AppLifecycle>(container_);
  closeHandler_ = std::make_unique<AppCloseHandler>(
      container_.read(schedulerProvider),
      AppCloseHandler::View{
          [this] { return router_.isMounted(); },
          [this](const SavingDialogState& state) {
            if (!savingDialog_) {
              savingDialog_ = new SavingDialog(this, look_->theme(), look_->l10n(), [this] { closeHandler_->closeNow(); });
            }
            savingDialog_->setState(state);
          },
          [this] {
            if (savingDialog_) savingDialog_->deleteLater();
          },
          [this] {
            mayClose_ = true;
            // The close handler may finish inside the close event it was asked from, and a close
            // asked from inside a close is dropped: the person's click would go unanswered.
            QTimer::singleShot(0, this, [this] { close(); });
          }});
  reminders_ = std::make_unique<ReminderTimer>(container_.read(schedulerProvider), [this] {
    try {
      container_.read(notificationControllerProvider)->checkAndShowNotifications();
    } catch (const std::exception& error) {
      Logger::error(std::string("Error checking notifications: ") + error.what());
    }
  });
  subscriptions_.push_back(router_.addListener(*this));
  subscriptions_.push_back(container_.listen(globalErrorProvider, [this](const std::optional<std::string>& message) {
    if (!message) return;
    showAppToast(this, QString::fromStdString(*message), {.type = ToastType::error});
    QTimer::singleShot(0, this, [this] { container_.notifier(globalErrorProvider).clearError(); });
  }));
  // Dragging near an edge of the frameless window resizes it.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  subscriptions_.clear();
}

void MainWindow::start() {
  if (!router_.isMounted()) router_.start();
  showTopPage();
  reminders_->start();
  warmFonts();
}

void MainWindow::warmFonts() {
  // Once the first page has been shown and the start's own work is done.
  constexpr int kAfterStartMs = 1500;
  if (fontWarmup_ != nullptr && warmedLanguage_ == look_->languageCode()) return;
  warmedLanguage_ = look_->languageCode();
  if (fontWarmup_ == nullptr) fontWarmup_ = new FontWarmup(this);
  fontWarmup_->start(look_->theme().textTheme, FontWarmup::sampleFor(look_->languageCode()), kAfterStartMs);
}

QWidget* MainWindow::currentPage() const {
  if (fullPage_) return fullPage_;
  return shell_ != nullptr ? shell_->page() : nullptr;
}

SavingDialog* MainWindow::savingDialog() const { return savingDialog_; }

void MainWindow::routerChanged(const AppRouter&) { showTopPage(); }

void MainWindow::retire(QWidget* widget) {
  // The page may be the one whose button navigated: it goes once that call has returned.
  if (widget == nullptr) return;
  // Dialogs opened from it close with it, whatever the dialog was waiting for.
  QuellDialogOverlay::closeOpenedFrom(this, widget);
  widget->hide();
  layout()->removeWidget(widget);
  // Sized to nothing, its destruction asks for no repaint of the page in its place (see
  // DashboardShell::showPage).
  widget->resize(0, 0);
  widget->deleteLater();
}

namespace {

// The full-window pages a person leaves the frame for and comes back from as the same person or
// another one of the team: the frame waits behind them, hidden, instead of being built anew.
std::string pathOf(const RoutePage& page) {
  const std::optional<Location> location = parseLocation(page.location);
  return location ? location->path : page.location;
}

bool keepsFrameBehind(const RoutePage& page) {
  if (page.isNotFound()) return false;
  const std::string path = pathOf(page);
  return path == "/profile-switcher" || path == "/lock-screen" || path == "/team-login";
}

constexpr const char* kDashboardLocation = "/dashboard";

}  // namespace

std::string MainWindow::memberKey() const {
  // Whoever the frame and its page were built for: their rights, name and picture.
  const std::optional<TeamMember>& member = container_.read(currentTeamMemberProvider);
  if (!member) return "owner";
  return std::to_string(static_cast<int>(member->role)) + '\n' + std::to_string(member->id) + '\n' +
         member->teamMemberId + '\n' + member->name + '\n' + member->avatarPath.value_or(std::string());
}

std::string MainWindow::pageKeepKey() const {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  return memberKey() + '\n' + orgId.value_or("-");
}

void MainWindow::showTopPage() {
  const std::vector<RoutePage> pages = router_.pages();
  if (pages.empty()) return;
  // Any page built from here on wears the current look.
  rebuildPageForLook_ = false;
  const RoutePage& page = pages.back();
  shownLocation_ = page.location;
  // Back from the switcher or the lock to the page the frame kept, for the person it was built
  // for: shown again as it was, its data kept current meanwhile by its own listeners.
  // Leaving the switcher may ask twice for the same place (the router's own redirect once the
  // lock is off, then the switcher's navigation): the page shown again already stands for it.
  const bool backToKeptPage = !page.fullWindow() && shell_ != nullptr && shell_->page() != nullptr &&
                              shell_->location() == page.location && !page.extra.has_value() &&
                              pageMember_ == memberKey();
  if (backToKeptPage && fullPage_ && shell_->isHidden()) {
    // Shown before the page over it goes, so that the window paints once (see DashboardShell::showPage).
    shell_->showAgain();
    retire(std::exchange(fullPage_, nullptr));
    pageShownAgain_ = true;
    return;
  }
  if (backToKeptPage && pageShownAgain_ && !fullPage_ && shell_->isVisible()) return;
  pageShownAgain_ = false;
  ScreenContext context;
  context.container = &container_;
  context.router = &router_;
  context.theme = &look_->theme();
  context.l10n = &look_->l10n();
  // A page of the frame is built in its place there, so that it is styled once.
  if (!page.fullWindow() && !shell_) {
    shell_ = new DashboardShell(container_, router_, registry_, look_->theme(), look_->l10n(), this);
    layout()->addWidget(shell_);
  }
  // The dashboard kept from before, for the same person and books, is shown again as it stands.
  if (!page.fullWindow() && !page.extra.has_value() && page.location == kDashboardLocation &&
      shell_->showKept(pageKeepKey())) {
    pageMember_ = memberKey();
    shell_->show();
    retire(std::exchange(fullPage_, nullptr));
    return;
  }
  QWidget* widget = buildRoutePageWidget(registry_, context, page, page.fullWindow() ? nullptr : shell_->nextPageParent());
  keepCatalogueWith(widget, look_->sharedL10n());
  // The new page is shown before the old one is hidden, unless it is built again for a new look:
  // see DashboardShell::showPage.
  if (page.fullWindow()) {
    QWidget* before = std::exchange(fullPage_, widget);
    layout()->addWidget(widget);
    if (before != nullptr || shell_ != nullptr) {
      widget->setGeometry(layout()->contentsRect());
      widget->show();
    }
    if (shell_ != nullptr && keepsFrameBehind(page)) {
      // Dialogs opened from the frame's page close as they did when the frame went.
      QuellDialogOverlay::closeOpenedFrom(this, shell_);
      shell_->hide();
      shell_->leave();
    } else {
      // Leaving the frame for anything else drops it: it is built anew, expanded, on the way back.
      retire(shell_);
      shell_ = nullptr;
    }
    retire(before);
    if (shell_ != nullptr && shell_->isHidden() && pathOf(page) == "/profile-switcher") prepareDashboardBehind(widget);
    return;
  }
  // A dashboard opened with something to show is not one to come back to as it stands.
  const bool withExtra = page.extra.has_value() && page.location == kDashboardLocation;
  shell_->showPage(widget, page.location, withExtra ? std::string() : pageKeepKey());
  pageMember_ = memberKey();
  shell_->show();
  retire(std::exchange(fullPage_, nullptr));
}

void MainWindow::prepareDashboardBehind(QWidget* switcher) {
  // Whoever is chosen goes on to the dashboard (the switcher has no other way into the frame), so
  // the page kept from before the lock would be built anew as the dashboard at the choice. Built
  // now, on the next turn of the loop once the switcher is up, the choice of the same person
  // only shows it again; another person's gets a page built for them, as before.
  QPointer<QWidget> waiting(switcher);
  QTimer::singleShot(0, this, [this, waiting] {
    if (!waiting || fullPage_ != waiting || shell_ == nullptr || !shell_->isHidden()) return;
    if (shell_->location() == kDashboardLocation) return;
    RoutePage page;
    page.route = findRoute(kDashboardLocation);
    if (page.route == nullptr || page.route->fullWindow) return;
    page.location = kDashboardLocation;
    ScreenContext context{&container_, &router_, &look_->theme(), &look_->l10n()};
    QWidget* widget = buildRoutePageWidget(registry_, context, page, shell_->nextPageParent());
    keepCatalogueWith(widget, look_->sharedL10n());
    shell_->showPage(widget, page.location, pageKeepKey());
    pageMember_ = memberKey();
  });
}

std::vector<QuellDialogOverlay*> MainWindow::dialogsOver(const QWidget* page) const {
  std::vector<QuellDialogOverlay*> over;
  if (page == nullptr) return over;
  for (QuellDialogOverlay* overlay : QuellDialogOverlay::openOn(const_cast<MainWindow*>(this))) {
    if (overlay->host() != nullptr && (overlay->host() == page || page->isAncestorOf(overlay->host()))) {
      over.push_back(overlay);
    }
  }
  return over;
}

void MainWindow::letGoOfPageForLook() {
  // Restyling the application visits every widget alive: a page about to be built again in the
  // new look goes first, with what was typed into it kept for the new one. A menu or a modal
  // dialog running its own loop may belong to the page; it then goes after the restyle, as before.
  // The kept dashboard would be restyled only to be built again in the new look.
  if (shell_ != nullptr) shell_->dropKept();
  if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return;
  if (fullPage_ && shell_ != nullptr) {
    // The frame kept behind the switcher or the lock is built anew, in the new look, on the way back.
    layout()->removeWidget(shell_);
    delete shell_;
    shell_ = nullptr;
  }
  // The frame's parts it builds again in the new look go too.
  if (shell_ != nullptr) shell_->dropLookParts();
  QWidget* page = currentPage();
  if (page == nullptr || dynamic_cast<RestylingScreen*>(page) != nullptr || !dialogsOver(page).empty()) return;
  typedBeforeLook_ = TypedInputSnapshot::of(page);
  if (fullPage_) {
    QWidget* widget = fullPage_;
    fullPage_ = nullptr;
    layout()->removeWidget(widget);
    delete widget;
  } else if (shell_ != nullptr) {
    shell_->dropPage();
  }
}

void MainWindow::lookChanged() {
  if (shell_ != nullptr) shell_->dropKept();
  // A new language brings other faces.
  warmFonts();
  if (fullPage_ && shell_ != nullptr) {
    retire(shell_);
    shell_ = nullptr;
  }
  if (shell_) shell_->applyLook(look_->theme(), look_->l10n());
  ScreenContext context{&container_, &router_, &look_->theme(), &look_->l10n()};
  // Screens that keep what was typed restyle themselves; the others are built again.
  if (auto* restyling = dynamic_cast<RestylingScreen*>(currentPage())) {
    restyling->applyContext(context);
    keepCatalogueWith(currentPage(), look_->sharedL10n());
    return;
  }
  rebuildPageForLook_ = true;
  rebuildPageWhenFree();
}

void MainWindow::rebuildPageWhenFree() {
  if (!rebuildPageForLook_) return;
  QWidget* page = currentPage();
  // A dialog open over the page stays, with what was typed into it and what it will answer to the
  // page; the page follows the new look once the last of them has closed.
  const std::vector<QuellDialogOverlay*> open = dialogsOver(page);
  for (QuellDialogOverlay* overlay : open) {
    if (overlay->property("pageWaits").toBool()) continue;
    overlay->setProperty("pageWaits", true);
    // Queued: the dialog's answer may open the next dialog before the page is free.
    connect(overlay, &QuellDialogOverlay::closed, this, [this] { QTimer::singleShot(0, this, [this] { rebuildPageWhenFree(); }); });
  }
  if (!open.empty()) return;
  rebuildPageForLook_ = false;
  const TypedInputSnapshot typed = typedBeforeLook_ ? *typedBeforeLook_ : TypedInputSnapshot::of(page);
  typedBeforeLook_.reset();
  showTopPage();
  typed.restoreInto(currentPage());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (mayClose_) {
    event->accept();
    return;
  }
  // The close waits for the backup it may need; the handler closes again once done.
  event->ignore();
  bool withSessionAndOrganization = false;
  try {
    withSessionAndOrganization = container_.read(supabaseClientProvider)->auth().currentSession().has_value() &&
                                 container_.read(localStorageServiceProvider)->getOrganization().has_value();
  } catch (const std::exception& error) {
    Logger::error(std::string("Close check error: ") + error.what());
  }
  SyncCloseJobs jobs(container_.read(syncServiceProvider));
  closeHandler_->requestClose(withSessionAndOrganization, jobs);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const bool minimized = isMinimized();
    if (minimized && !wasMinimized_) wentAway();
    if (!minimized && wasMinimized_) cameBack();
    wasMinimized_ = minimized;
  }
  QWidget::changeEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Closing hides the window too; the close handler has already seen to the backup.
  if (!mayClose_) wentAway();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  cameBack();
}

void MainWindow::wentAway() {
  if (away_) return;
  away_ = true;
  lifecycle_->hiddenOrPaused();
}

void MainWindow::cameBack() {
  if (!away_) return;
  away_ = false;
  lifecycle_->resumed();
  // Whoever comes back to a window locked while it was away meets the lock screen first.
  try {
    const std::optional<Location> location = parseLocation(router_.currentLocation());
    if (showsLockScreenOnReturn(container_.read(securityControllerProvider)->isLocked(),
                                location ? location->path : std::string())) {
      router_.go("/lock-screen");
    }
  } catch (const std::exception& error) {
    Logger::error(std::string("Lock check error: ") + error.what());
  }
}

Qt::Edges MainWindow::edgesAt(const QPoint& globalPosition) const {
  if (isMaximized() || isFullScreen()) return {};
  const QRect area = frameGeometry();
  Qt::Edges edges;
  if (globalPosition.x() - area.left() < kResizeMargin) edges |= Qt::LeftEdge;
  if (area.right() - globalPosition.x() < kResizeMargin) edges |= Qt::RightEdge;
  if (globalPosition.y() - area.top() < kResizeMargin) edges |= Qt::TopEdge;
  if (area.bottom() - globalPosition.y() < kResizeMargin) edges |= Qt::BottomEdge;
  return edges;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (widget != nullptr && widget->window() == this && mouse->button() == Qt::LeftButton) {
      const Qt::Edges edges = edgesAt(mouse->globalPosition().toPoint());
      if (edges && windowHandle() != nullptr && windowHandle()->startSystemResize(edges)) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quellix::app
