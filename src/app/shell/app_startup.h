#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/app_services.h"
#include "app/shell/screen_registry.h"
#include "core/shell/supabase_config.h"
#include "core/model/enums.h"
#include "core/util/subscription.h"

class QObject;

namespace quellix {
class AppLinkInbox;
class ProviderContainer;
}

namespace quellix::app {

class AppLook;
class BooksProblemWindow;
class MainWindow;
class SingleInstance;

// The program's start, in order: the backend configuration (a missing one ends the start), the
// backend client, one instance per user (a later start hands its link to the first and ends),
// start at login, notifications, the old storage layout cleared, the signed-in user's database,
// the provider container, the session prepared, the lock checked, the listeners (sign-in
// events, links, notification taps), and the window with the router. Tests replace the steps
// that touch the desktop.
class AppStartup {
 public:
  // `registerScreens` fills the router's screens (the program's own list lives above the frame).
  AppStartup(QStringList arguments, std::function<void(ScreenRegistry&)> registerScreens);
  virtual ~AppStartup();
  AppStartup(const AppStartup&) = delete;
  AppStartup& operator=(const AppStartup&) = delete;

  // An exit code when the program ends at once (1: not configured; 0: handed to the running
  // instance); none when a window is up and the event loop should run: the program's, or, when
  // the books could not be opened, the window that says why (BooksProblemWindow).
  std::optional<int> run();

  MainWindow* window() const { return window_.get(); }
  BooksProblemWindow* booksProblemWindow() const { return problem_.get(); }
  ProviderContainer* container() const { return container_.get(); }
  const AppServices& services() const { return services_; }

  // Once the window has gone: tells background work to stop (uploads, exports and row sync end
  // at their next step, transfers in flight at once), waits for it at most `kLeaveGrace`, and
  // returns the exit code. Work that still runs then is abandoned: the process ends at once,
  // which the database survives as it survives a crash (every commit is in its log), and what
  // was not finished is done at the next start. Never returns in that case.
  static constexpr std::chrono::milliseconds kLeaveGrace{3'000};
  int leave(int exitCode);

  // The links of the program's URL scheme among `arguments`.
  static QStringList appLinksIn(const QStringList& arguments);

 protected:
  virtual DotEnvLocations dotEnvLocations();
  // Tells the user why the program cannot start: standard error and a message window.
  virtual void reportFatal(const QString& message);
  // The single-instance socket; empty (after saying why on stderr) when this user has no private
  // folder for it.
  virtual QString instanceName();
  // Whether the process at the other end of a single-instance connection is this user's.
  virtual bool instancePeerIsThisUser(qintptr descriptor);
  // Everything the program keeps on the desktop: folders, files, preferences, secrets.
  virtual void openPlatform(AppServices& services);
  virtual std::shared_ptr<BackendClient> makeBackendClient(const SupabaseConfig& config, AppServices& services);
  virtual void openDatabase(LocalStorageService& storage, const std::optional<std::string>& userId);
  virtual void showWindow(MainWindow& window);
  virtual void showBooksProblem(BooksProblemWindow& window);
  // The folder holding the books, in the desktop's file manager.
  virtual void openFolder(const std::filesystem::path& folder);

 private:
  // From the books' opening to the window: an exit code when the program ends at once (its books
  // handed to the copy holding them), none when a window is up.
  std::optional<int> openBooks();
  // The user whose books start-up opens: the saved session's, if any.
  std::optional<std::string> sessionUserId() const;
  // `fileUnchanged`: whether the window may say the file was not changed (not when the program
  // wrote into it before the damage was met).
  void showBooksProblemFor(std::exception_ptr failure, bool fileUnchanged = true);
  // What leaving cut short last time (a backup, the catalogues' push), once the books are known
  // sound: large books only after their check, since nothing is written to damaged ones.
  void resumeCutShortWork();
  // Damage met while the books were open (or found by the check of large books after the first
  // paint): the program's window gives way to the damaged-books window.
  void booksDamagedWhileOpen();
  void closeBooksProblem();
  void checkLargeBooksAfterFirstPaint();
  void dispatchLinks(const QStringList& arguments);

  QStringList arguments_;
  AppServices services_;
  ScreenRegistry registry_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<MainWindow> window_;
  Subscription authEvents_;
  QString instanceName_;
  bool linksConnected_ = false;
  // Queued calls to this start-up (damage met on another thread) die with it.
  std::unique_ptr<QObject> context_;
  // While the books problem window is up: the look it is drawn with, and the window itself.
  std::unique_ptr<ProviderContainer> lookContainer_;
  std::unique_ptr<AppLook> look_;
  std::unique_ptr<BooksProblemWindow> problem_;
  std::unique_ptr<AppLinkInbox> linkInbox_;
  // Set while the check of large books has yet to find them sound before that work resumes.
  bool resumeAfterCheck_ = false;
  // The organisation's calendar as last read from the books, for the backups' dates when the
  // books cannot be read.
  DateType calendar_ = DateType::AD;
};

}  // namespace quellix::app
