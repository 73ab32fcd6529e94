/*
 * Puts together a complete application for a screen test, moves it from page to page and
 * photographs it in both themes. The constructor joins fakes and real services into AppServices,
 * builds the provider container over them, prepares the owner's session and finishes with the
 * theme and catalogue in AppLook. After that, open() sends the router to a location and builds its
 * top page in one window that is kept between calls. Scheduled tasks wait until settle() runs
 * them, so a change of page or look is followed by it. The methods share their state through
 * State.
 */
#include "screen_test_environment.h"

#include <QApplication>
#include <QByteArray>
#include <QChartView>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

#include "app/kit/quell_dialog_overlay.h"
#include "app/all_screens.h"
#include "app/shell/app_look.h"
#include "app/shell/app_services.h"
#include "app/shell/route_page_view.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/xdg_autostart.h"
#include "core/backend/backend_client.h"
#include "core/backend/memory_auth_storage.h"
#include "core/identity/backend_auth_service.h"
#include "core/navigation/app_router_provider.h"
#include "core/platform/fake_connectivity.h"
#include "core/platform/fake_desktop_notifier.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/shell/notification_service.h"
#include "core/shell/session_preparation.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/offline_backend.h"
#include "support/temp_dir.h"

namespace quellix::app {

namespace {

// The same id goes into the session, the storage's init and the session preparation. They have to
// agree, or the signed-in owner and the opened database would belong to different users.
constexpr const char* kOwnerId = "user-1";
// Longer than the charts' growing (150 ms), with room for a busy machine.
constexpr int kChartGrowMs = 400;

Session ownerSession() {
  Session session;
  session.accessToken = "access";
  session.refreshToken = "refresh";
  session.expiresAt = 4102444800;  // far in the future: no refresh is attempted
  session.user = testing::ownerAccount(kOwnerId);
  return session;
}

}  // namespace

// Members are destroyed from the last to the first, so the temporary folder, declared first,
// outlasts the storage and the container that work in it. A member that uses another has to stand
// below it.
struct ScreenTestEnvironment::State {
  testing::TempDir dir;
  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(DateTime::local(2024, 6, 15, 10, 30));
  std::shared_ptr<PosixFileSystem> files = std::make_shared<PosixFileSystem>();
  std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
  std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
  std::shared_ptr<UserFolders> folders;
  std::shared_ptr<LocalStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppLook> look;
  std::unique_ptr<QWidget> window;
  // Not owned here: the window deletes it as its child. Null until open() has built a page, and
  // again when the router has no page to show.
  QWidget* screen = nullptr;
  std::string orgId;
  testing::SeededBooks books;
};

// The order matters: the services, the container over them, the session, the seeded books, and
// last the look, which reads from the container. A failed preparation throws out of the
// constructor.
ScreenTestEnvironment::ScreenTestEnvironment(Options options) : state_(std::make_unique<State>()) {
  registerAllScreens(registry_);
  State& s = *state_;
  s.folders = std::make_shared<UserFolders>(UserFolders::underRoot(s.dir.path()));

  AppServices services;
  services.scheduler = s.scheduler;
  services.clock = s.clock;
  services.folders = s.folders;
  services.fileSystem = s.files;
  services.preferences = s.preferences;
  services.secureStore = s.secrets;
  services.connectivity = std::make_shared<FakeConnectivity>(ConnectivityStatus::offline);
  services.client = options.client ? options.client
                                   : std::make_shared<BackendClient>(BackendConfig{"http://backend.test", "anon"},
                                                                     std::make_shared<testing::OfflineTransport>(),
                                                                     std::make_shared<MemoryAuthStorage>(), s.clock);
  // A client brought by the test gets the owner's session as well, unless signedIn is false.
  if (options.signedIn) services.client->auth().setSession(ownerSession());
  services.urlScheme = kAppUrlScheme;
  services.auth = std::make_shared<BackendAuthService>(services.client, services.urlScheme, s.scheduler.get());
  s.storage = std::make_shared<LocalStorageService>(AppDirectoryService(*s.folders, *s.files), s.scheduler.get(),
                                                    *s.clock);
  // The file system and the secure store are handed over before init, so that they are in place
  // for whatever init reads or writes.
  s.storage->setFileSystem(*s.files);
  s.storage->setSecureStore(*s.secrets);
  s.storage->init(options.signedIn ? std::optional<std::string>(kOwnerId) : std::nullopt);
  services.storage = s.storage;
  services.notifications = std::make_shared<NotificationService>(std::make_shared<FakeDesktopNotifier>(), nullptr);
  // Registered as the program does at start, so the settings show a switch and not an error.
  auto autostart = std::make_shared<XdgAutostart>(*s.files, s.dir.path() / "autostart");
  if (options.autostartRegistered) autostart->setup("Quellix Ledger", (s.dir.path() / "quellix-ledger").string());
  services.launchAtStartup = autostart;
  services.openUrlInBrowser = [](const std::string&) {};
  services.appVersion = "0.1.0";

  // Written before the container exists, so that the first look is already made in the wanted
  // theme and language and no switch is needed.
  s.preferences->setString(kThemeModeKey, options.dark ? "dark" : "light");
  s.preferences->setString(kLocaleKey, options.language);
  s.container = std::make_unique<ProviderContainer>(appContainerOverrides(services));

  if (options.signedIn) {
    bool prepared = false;
    std::exception_ptr failure;
    prepareSignedInSession(*s.container, testing::ownerAccount(kOwnerId),
                           [&](std::exception_ptr error) {
                             prepared = true;
                             failure = error;
                           });
    // The preparation reports through the callback, which may come only after scheduled tasks have
    // run, and nothing else runs them here. The limit of 100 turns makes a preparation that does
    // not finish an exception instead of an endless loop.
    for (int i = 0; i < 100 && !prepared; ++i) s.scheduler->runPending();
    // A failed preparation also sets `prepared`, so the error is looked at first and the test sees
    // the original exception.
    if (failure) std::rethrow_exception(failure);
    if (!prepared) throw std::runtime_error("The session was not prepared.");
    if (const auto organization = s.storage->getOrganization()) s.orgId = organization->orgId;
    if (options.seedBooks) {
      s.books = testing::seedBooks(s.storage, *s.clock, options.seededDays);
      // The books were written straight into the storage, past the providers. Invalidating the
      // organisation makes it and what depends on it read again.
      s.container->invalidate(organizationProvider);
    }
  }
  s.container->read(securityControllerProvider)->checkLockState();
  s.look = std::make_unique<AppLook>(*s.container);
  settle();
}

// The resets stand in the body because registry_ is declared after state_ and would otherwise be
// gone before the window is closed.
ScreenTestEnvironment::~ScreenTestEnvironment() {
  // Screens hold subscriptions into the container: they go first.
  state_->window.reset();
  // The look was built on a reference to the container, and the screens point at its theme and
  // catalogue, so its place is between the two.
  state_->look.reset();
  state_->container.reset();
}

// The pointers are borrowed from the container and the look, so a context must not outlive the
// environment.
ScreenContext ScreenTestEnvironment::context() const {
  ScreenContext context;
  context.container = state_->container.get();
  context.router = state_->container->read(appRouterProvider).get();
  context.theme = &state_->look->theme();
  context.l10n = &state_->look->l10n();
  return context;
}

ProviderContainer& ScreenTestEnvironment::container() { return *state_->container; }
AppRouter& ScreenTestEnvironment::router() { return *state_->container->read(appRouterProvider); }
LocalStorageService& ScreenTestEnvironment::storage() { return *state_->storage; }
std::string ScreenTestEnvironment::orgId() const { return state_->orgId; }
const testing::SeededBooks& ScreenTestEnvironment::books() const { return state_->books; }
ManualScheduler& ScreenTestEnvironment::scheduler() { return *state_->scheduler; }
FakeClock& ScreenTestEnvironment::clock() { return *state_->clock; }
MemoryPreferences& ScreenTestEnvironment::preferences() { return *state_->preferences; }
MemorySecureStore& ScreenTestEnvironment::secureStore() { return *state_->secrets; }

void ScreenTestEnvironment::seed(const std::function<void(LocalStorageService&, const std::string&)>& add) {
  add(*state_->storage, state_->orgId);
  state_->container->invalidate(organizationProvider);
  settle();
}

// Replaces the shown screen, so pointers to the previous one are invalid afterwards, even when the
// location is the same. The router settles before its pages are read, and the page built is the
// top one, which need not be `location` if the router led elsewhere.
QWidget* ScreenTestEnvironment::open(const std::string& location, std::any extra) {
  State& s = *state_;
  AppRouter& appRouter = router();
  if (!appRouter.isMounted()) appRouter.start();
  appRouter.go(location, std::move(extra));
  settle();
  // Made on the first call and then kept, so a size that a test gave the window also holds for the
  // next screen.
  if (!s.window) {
    s.window = std::make_unique<QWidget>();
    s.window->setObjectName(QStringLiteral("screenTestWindow"));
    new QVBoxLayout(s.window.get());
    s.window->layout()->setContentsMargins(0, 0, 0, 0);
    s.window->resize(1280, 800);
  }
  // Dialogs sit over the window, not the screen: the previous screen's go with it.
  for (QuellDialogOverlay* overlay : s.window->findChildren<QuellDialogOverlay*>()) {
    if (!overlay->isFinished()) overlay->finish(std::nullopt);
  }
  // The old screen goes before the new one is built, so the two do not stand in the layout
  // together. The pointer is cleared at once because settle() runs next and the return for an
  // empty page list would leave it dangling.
  delete s.screen;
  s.screen = nullptr;
  settle();
  const std::vector<RoutePage> pages = appRouter.pages();
  if (pages.empty()) return nullptr;
  QWidget* built = buildRoutePageWidget(registry_, context(), pages.back());
  s.window->layout()->addWidget(built);
  s.screen = built;
  s.window->show();
  settle();
  return built;
}

QWidget* ScreenTestEnvironment::shownScreen() const { return state_->screen; }

// A task can post Qt events and an event can schedule a task, so both take turns for ten rounds; a
// longer chain needs another call. Deferred deletions are sent explicitly because processEvents()
// leaves them out, and closed dialogs would still be found among the window's children.
void ScreenTestEnvironment::settle() {
  for (int round = 0; round < 10; ++round) {
    state_->scheduler->runPending();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void ScreenTestEnvironment::setDark(bool dark) {
  state_->container->notifier(themeModeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
  settle();
}

void ScreenTestEnvironment::setLanguage(const std::string& languageCode) {
  state_->container->notifier(localeProvider).setLocale(AppLocale{languageCode});
  settle();
}

// Takes light first, then dark, and switches only where the look differs. Started in light, it
// switches to dark and at the end back, so `rebuild` runs twice; started in dark, it switches to
// light and then to dark, again two runs, and nothing is left to restore. `widget` may be deleted
// on the way, so the caller has to fetch the screen again.
void ScreenTestEnvironment::forEachLook(QWidget& widget, const QString& name,
                                        const std::function<QWidget*()>& rebuild) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  const bool startedDark = state_->look->theme().isDark();
  QWidget* target = &widget;
  for (const bool dark : {false, true}) {
    if (state_->look->theme().isDark() != dark) {
      setDark(dark);
      if (rebuild) {
        target = rebuild();
      } else {
        target = showLookOnScreen(target);
      }
    }
    // Without a folder only the picture is left out: the switches and rebuilds still run, so the
    // change of look is exercised in every run of the test.
    if (folder.isEmpty() || target == nullptr) continue;
    // A chart's bars and slices grow in over the chart's own timer, which settling does not
    // wait for: without the wait the picture showed empty charts.
    if (!target->findChildren<QChartView*>().isEmpty()) QTest::qWait(kChartGrowMs);
    QDir().mkpath(QString::fromLocal8Bit(folder));
    target->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + name +
                        (dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png")));
  }
  if (state_->look->theme().isDark() != startedDark) {
    setDark(startedDark);
    if (rebuild) {
      rebuild();
    } else {
      showLookOnScreen(target);
    }
  }
}

QWidget* ScreenTestEnvironment::showLookOnScreen(QWidget* target) {
  State& s = *state_;
  // Nothing was opened through open(), as in a test with a window of its own, so there is no
  // screen to renew.
  if (!s.screen) return target;
  // As the main window does: a screen that keeps what was typed restyles itself, the others are
  // built again from the router's top page. Dialogs stay open, in the look they were opened in.
  if (auto* restyling = dynamic_cast<RestylingScreen*>(s.screen)) {
    restyling->applyContext(context());
    settle();
    return target;
  }
  // Only a shot of the screen itself builds it again: dialogs over it may hold on to it.
  if (target != s.screen) return target;
  const std::vector<RoutePage> pages = router().pages();
  if (pages.empty()) return target;
  // From here on `target` points to a deleted widget, which is why the new screen is returned in
  // its place.
  delete s.screen;
  s.screen = buildRoutePageWidget(registry_, context(), pages.back());
  s.window->layout()->addWidget(s.screen);
  settle();
  return s.screen;
}

}  // namespace quellix::app
