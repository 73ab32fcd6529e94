#include "app/shell/app_startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/platform/dbus_notifier.h"
#include "app/platform/desktop_browser.h"
#include "app/platform/platform_secure_store.h"
#include "app/platform/qt_scheduler.h"
#include "app/platform/secure_auth_storage.h"
#include "app/platform/system_connectivity.h"
#include "app/shell/app_look.h"
#include "app/shell/books_problem_window.h"
#include "app/shell/main_window.h"
#include "app/shell/single_instance.h"
#include "app/shell/url_scheme_registration.h"
#include "app/theme/xdg_autostart.h"
#include "core/backend/backend_client.h"
#include "core/backend/curl_transport.h"
#include "core/identity/backend_auth_service.h"
#include "core/identity/loopback_providers.h"
#include "core/navigation/url_scheme_provider.h"
#include "core/platform/file_preferences.h"
#include "core/platform/file_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/shell/app_deep_link.h"
#include "core/shell/auth_state_routing.h"
#include "core/shell/notification_service.h"
#include "core/shell/notification_tap_route.h"
#include "core/shell/session_preparation.h"
#include "core/state/provider_container.h"
#include "core/db/errors.h"
#include "core/screens/shell/books_problem.h"
#include "core/storage/books_lock.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/row_sync_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/storage/sync_tasks.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/shutdown.h"

namespace quellix::app {

namespace {

// Tells `then` once, when the watched widget paints for the first time.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* watched, std::function<void()> then) : QObject(watched), then_(std::move(then)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      // After the paint itself, not inside it.
      QTimer::singleShot(0, this, [this, then = std::move(then_)] {
        then();
        deleteLater();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> then_;
};

std::string messageOf(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

AppStartup::AppStartup(QStringList arguments, std::function<void(ScreenRegistry&)> registerScreens)
    : arguments_(std::move(arguments)), context_(std::make_unique<QObject>()) {
  registerScreens(registry_);
}

AppStartup::~AppStartup() {
  db::setDamageObserver({});
  linkInbox_.reset();
  authEvents_.cancel();
  window_.reset();
  container_.reset();
  problem_.reset();
  look_.reset();
  lookContainer_.reset();
}

int AppStartup::leave(int exitCode) {
  requestShutdown();
  auto* scheduler = dynamic_cast<QtScheduler*>(services_.scheduler.get());
  if (scheduler == nullptr || scheduler->waitForBackgroundWork(kLeaveGrace)) return exitCode;
  Logger::warning("Leaving with background work still running; it is abandoned and resumes at the next start.");
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

QStringList AppStartup::appLinksIn(const QStringList& arguments) {
  QStringList links;
  const QString prefix = QString::fromUtf8(kAppUrlScheme) + QStringLiteral(":");
  for (const QString& argument : arguments) {
    if (argument.startsWith(prefix, Qt::CaseInsensitive)) links << argument;
  }
  return links;
}

DotEnvLocations AppStartup::dotEnvLocations() { return DotEnvLocations::ofThisProcess(); }

void AppStartup::reportFatal(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  QMessageBox::critical(nullptr, QStringLiteral("Quellix Ledger"), message);
}

QString AppStartup::instanceName() {
  const SingleInstance::Location location = SingleInstance::defaultLocation();
  if (location.serverName.isEmpty()) {
    std::fprintf(stderr, "Quellix Ledger starts without checking for a running copy: %s.\n",
                 location.problem.toLocal8Bit().constData());
  }
  return location.serverName;
}

bool AppStartup::instancePeerIsThisUser(qintptr descriptor) { return SingleInstance::peerIsThisUser(descriptor); }

void AppStartup::openPlatform(AppServices& services) {
  auto folders = std::make_shared<UserFolders>(UserFolders::fromEnvironment());
  auto files = std::make_shared<PosixFileSystem>();
  services.folders = folders;
  services.fileSystem = files;
  services.scheduler = std::make_shared<QtScheduler>();
  services.clock = std::make_shared<SystemClock>();
  services.connectivity = std::make_shared<SystemConnectivity>();
  services.secureStore = PlatformSecureStore::open(PlatformSecureStore::defaults(FileSecureStore::defaultFile(*folders))).store;
  services.preferences = std::make_shared<FilePreferences>(*files, FilePreferences::defaultFile(*folders));
  services.openUrlInBrowser = [](const std::string& url) { openUrlInBrowser(url); };
  services.appVersion = QCoreApplication::applicationVersion().toStdString();
  services.urlScheme = kAppUrlScheme;
}

std::shared_ptr<BackendClient> AppStartup::makeBackendClient(const SupabaseConfig& config, AppServices& services) {
  return std::make_shared<BackendClient>(BackendConfig{config.url(), config.anonKey()},
                                         std::make_shared<CurlTransport>(),
                                         std::make_shared<SecureAuthStorage>(services.secureStore), services.clock);
}

void AppStartup::openDatabase(LocalStorageService& storage, const std::optional<std::string>& userId) {
  storage.init(userId);
}

void AppStartup::showWindow(MainWindow& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

void AppStartup::showBooksProblem(BooksProblemWindow& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

void AppStartup::openFolder(const std::filesystem::path& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

void AppStartup::showBooksProblemFor(std::exception_ptr failure, bool fileUnchanged) {
  Logger::error("The books could not be opened: " + messageOf(failure));
  const BooksProblemKind kind = classifyBooksProblem(failure);
  const std::optional<std::string> userId = sessionUserId();
  const std::filesystem::path file = services_.storage->booksFile(userId);
  std::vector<BooksBackupChoice> backups;
  if (kind == BooksProblemKind::damaged) {
    backups = automaticBackupsIn(file.parent_path().parent_path().parent_path() / "backups" /
                                 AppDirectoryService::userFolderName(userId));
  }
  if (!look_) {
    // The window is drawn in the look and language the person chose, read from the preferences
    // alone: nothing of the books is needed for it.
    lookContainer_ = std::make_unique<ProviderContainer>(appContainerOverrides(services_));
    look_ = std::make_unique<AppLook>(*lookContainer_);
  }
  BooksProblemWindow::Actions actions;
  actions.quit = [this] { QCoreApplication::exit(1); };
  actions.openFolder = [this](const std::filesystem::path& folder) { openFolder(folder); };
  actions.tryAgain = [this] {
    // After the press has been handled: the window that was pressed goes away in there.
    QTimer::singleShot(0, context_.get(), [this] { closeBooksProblem(); });
  };
  actions.restore = [this](const std::filesystem::path& backup) {
    problem_->setRestoring(true);
    // The program's window, when the damage was met while it was open, goes with the books.
    authEvents_.cancel();
    window_.reset();
    container_.reset();
    services_.storage->restoreDamagedBooks(backup, sessionUserId(), [this](std::exception_ptr error) {
      if (!error) {
        QTimer::singleShot(0, context_.get(), [this] { closeBooksProblem(); });
        return;
      }
      problem_->setRestoring(false);
      problem_->showRestoreFailure(messageOf(error));
    });
  };
  auto model = std::make_unique<BooksProblemViewModel>(kind, file, std::move(backups), look_->l10n());
  model->setFileUnchanged(fileUnchanged);
  model->setCalendar(calendar_);
  problem_ = std::make_unique<BooksProblemWindow>(std::move(model), look_->theme(), std::move(actions));
  showBooksProblem(*problem_);
}

void AppStartup::closeBooksProblem() {
  // The next window shows before this one goes, so the program never stands without a window.
  std::unique_ptr<BooksProblemWindow> closing = std::move(problem_);
  if (std::optional<int> exitCode = openBooks()) {
    QCoreApplication::exit(*exitCode);
    return;
  }
  // The same cause again would show the same window, as if the press had done nothing.
  if (problem_ && closing) problem_->triedAgain(closing->model().kind());
  closing.reset();
  if (!problem_) {
    look_.reset();
    lookContainer_.reset();
  }
}

void AppStartup::booksDamagedWhileOpen() {
  if (problem_) return;
  const std::exception_ptr damage = std::make_exception_ptr(
      db::StorageError("The database file is damaged.", db::StorageFault::damaged));
  // Nothing is written to the file from now on; what was written before may have reached it.
  showBooksProblemFor(damage, services_.storage->booksFileAsFound());
  if (window_) window_->hide();
}

void AppStartup::checkLargeBooksAfterFirstPaint() {
  if (!window_ || !services_.storage->intactUnchecked()) return;
  new FirstPaint(window_.get(), [this] {
    services_.storage->checkIntactInBackground([this](std::exception_ptr error) {
      if (!error) {
        if (std::exchange(resumeAfterCheck_, false)) resumeCutShortWork();
        return;
      }
      if (classifyBooksProblem(error) == BooksProblemKind::damaged) {
        booksDamagedWhileOpen();
      } else {
        Logger::warning("The books could not be checked for damage: " + messageOf(error));
      }
    });
  });
}

void AppStartup::resumeCutShortWork() {
  if (!container_) return;
  // What leaving cut short last time goes on in the background: the backup, and the rows not
  // sent yet (their batches were marked sent one by one, so only the rest goes up).
  container_->read(syncServiceProvider)->resumeUnfinishedBackup();
  container_->read(catalogRemoteSyncServiceProvider)->pushCatalogs([](std::exception_ptr error) {
    if (error) Logger::error("Catalog push error: " + sync_tasks::messageOf(error));
  });
}

std::optional<int> AppStartup::run() {
  // The configuration first: without a backend nothing below can work.
  SupabaseConfig& config = SupabaseConfig::instance();
  try {
    config.resolve(dotEnvLocations());
    config.requireComplete();
  } catch (const std::exception& error) {
    reportFatal(QString::fromStdString(error.what()));
    return 1;
  }

  openPlatform(services_);
  services_.client = makeBackendClient(config, services_);

  // A second start gives its link to the first and ends. Only to a copy of this same user: the
  // link may carry a recovery token.
  const QString name = instanceName();
  const SingleInstance::PeerCheck samePeer = [this](qintptr descriptor) { return instancePeerIsThisUser(descriptor); };
  if (!name.isEmpty()) {
    switch (SingleInstance::forwardToRunning(name, arguments_.mid(1), 1000, samePeer)) {
      case SingleInstance::Forward::handedOver:
        std::fprintf(stderr, "Quellix Ledger is already running; its window was brought to the front.\n");
        return 0;
      case SingleInstance::Forward::foreignPeer:
        std::fprintf(stderr,
                     "Quellix Ledger starts a copy of its own: the program answering on %s runs under another "
                     "user.\n",
                     name.toLocal8Bit().constData());
        break;
      case SingleInstance::Forward::failed:
        std::fprintf(stderr, "Quellix Ledger starts a copy of its own: the running copy did not answer in time.\n");
        break;
      case SingleInstance::Forward::noneRunning:
        break;
    }
    instance_ = std::make_unique<SingleInstance>(name, nullptr, samePeer);
    if (!instance_->listen()) Logger::warning("Single instance socket could not be opened.");
  }

  const std::string appPath = QCoreApplication::applicationFilePath().toStdString();
  auto autostart = std::make_shared<XdgAutostart>(*services_.fileSystem, XdgAutostart::defaultFolder(*services_.folders));
  try {
    autostart->setup(QCoreApplication::applicationName().toStdString(), appPath);
  } catch (const std::exception& error) {
    Logger::warning(std::string("Start at login unavailable: ") + error.what());
  }
  services_.launchAtStartup = autostart;
  UrlSchemeRegistration::ensureRegistered(*services_.fileSystem, UrlSchemeRegistration::defaultApplicationsFolder(),
                                          appPath, services_.urlScheme);

  services_.notifications = std::make_shared<NotificationService>(std::make_shared<DBusNotifier>(), nullptr);
  services_.notifications->init();

  services_.auth = std::make_shared<BackendAuthService>(services_.client, services_.urlScheme, services_.scheduler.get());
  services_.storage = std::make_shared<LocalStorageService>(AppDirectoryService(*services_.folders, *services_.fileSystem),
                                                            services_.scheduler.get(), *services_.clock);
  services_.storage->setFileSystem(*services_.fileSystem);
  services_.storage->setSecureStore(*services_.secureStore);
  // A later copy that finds the books held, but not this copy's socket (another runtime folder),
  // hands over through the address written beside the books.
  instanceName_ = name;
  services_.storage->setLockHolder(name.toStdString());
  QObject* context = context_.get();
  db::setDamageObserver([this, context](const std::string&) {
    QMetaObject::invokeMethod(context, [this] { booksDamagedWhileOpen(); }, Qt::QueuedConnection);
  });
  return openBooks();
}

std::optional<std::string> AppStartup::sessionUserId() const {
  const std::optional<Session> session = services_.client->auth().currentSession();
  return session ? std::optional<std::string>(session->user.id) : std::nullopt;
}

std::optional<int> AppStartup::openBooks() {
  const std::optional<Session> session = services_.client->auth().currentSession();
  try {
    AppDirectoryService(*services_.folders, *services_.fileSystem).cleanupLegacySharedStorage();
    openDatabase(*services_.storage, session ? std::optional<std::string>(session->user.id) : std::nullopt);
    container_ = std::make_unique<ProviderContainer>(appContainerOverrides(services_));
    if (session) {
      QEventLoop wait;
      bool prepared = false;
      std::exception_ptr failure;
      prepareSignedInSession(*container_, session->user, [&](std::exception_ptr error) {
        failure = error;
        prepared = true;
        wait.quit();
      });
      if (!prepared) wait.exec();
      if (failure) std::rethrow_exception(failure);
      resumeAfterCheck_ = services_.storage->intactUnchecked();
      if (!resumeAfterCheck_) resumeCutShortWork();
    }
    container_->read(securityControllerProvider)->checkLockState();
  } catch (const BooksOpenElsewhereError& held) {
    container_.reset();
    // The copy holding the books listens where this one could not see it: it takes the links.
    const QString holder = QString::fromStdString(held.holder());
    if (!holder.isEmpty() && holder != instanceName_ &&
        SingleInstance::forwardToRunning(holder, arguments_.mid(1), 1000, [this](qintptr descriptor) {
          return instancePeerIsThisUser(descriptor);
        }) == SingleInstance::Forward::handedOver) {
      std::fprintf(stderr, "Quellix Ledger already has these books open; its window was brought to the front.\n");
      return 0;
    }
    showBooksProblemFor(std::current_exception());
    return std::nullopt;
  } catch (const std::exception&) {
    container_.reset();
    showBooksProblemFor(std::current_exception());
    return std::nullopt;
  }

  try {
    if (const std::optional<Organization> organization = services_.storage->getOrganization()) {
      calendar_ = organization->dateType;
    }
  } catch (const std::exception& e) {
    // Only the backups' dates depend on it; damage read here reaches its window by the observer.
    Logger::warning(std::string("The organisation's calendar could not be read: ") + e.what());
  }
  services_.notifications->setOnNotificationTap([this](const std::optional<std::string>& payload) {
    if (!container_) return;
    if (const std::optional<std::string> route = notificationTapRoute(payload)) {
      container_->read(rootNavigatorProvider)->go(*route);
    }
  });
  authEvents_.cancel();
  authEvents_ = listenToAuthState(*container_);
  if (!linkInbox_) {
    linkInbox_ = std::make_unique<AppLinkInbox>(*services_.scheduler, [this](const std::string& link) {
      if (!container_) return;
      dispatchAppDeepLink(link, container_->read(appUrlSchemeProvider), *container_->read(rootNavigatorProvider),
                          *container_->read(pendingEmailRecoveryCsrfProvider));
    });
  }
  if (instance_ && !linksConnected_) {
    linksConnected_ = true;
    QObject::connect(instance_.get(), &SingleInstance::argumentsReceived, [this](const QStringList& arguments) {
      dispatchLinks(arguments);
      QWidget* front = problem_ ? static_cast<QWidget*>(problem_.get()) : window_.get();
      if (front) {
        if (front == window_.get()) window_->showNormal();
        front->raise();
        front->activateWindow();
      }
    });
  }

  window_ = std::make_unique<MainWindow>(*container_, registry_);
  window_->start();
  showWindow(*window_);
  dispatchLinks(arguments_.mid(1));
  checkLargeBooksAfterFirstPaint();
  return std::nullopt;
}

void AppStartup::dispatchLinks(const QStringList& arguments) {
  if (!container_ || !linkInbox_) return;
  std::vector<std::string> links;
  for (const QString& link : appLinksIn(arguments)) links.push_back(link.toStdString());
  linkInbox_->receive(links);
}

}  // namespace quellix::app
