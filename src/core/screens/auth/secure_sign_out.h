#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"
#include "core/screens/auth/sign_out_steps.h"

namespace quellix {

// A complete sign-out: a local backup copy and a cloud upload of the open database, then the
// wipe, the forgotten profile choice and team member, the backend sign-out. The data is wiped
// only when at least one of the two backups was made; otherwise the sequence stops signed in
// with everything kept, and can be run again.
class SecureSignOut : public std::enable_shared_from_this<SecureSignOut> {
 public:
  static constexpr const char* kLocalBackupFailed = "Local Backup Failed! Data might be at risk.";
  static constexpr const char* kOfflineLocalBackup = "Offline: Local backup created.";

  enum class Result {
    signedOut,     // everything done: show the sign-in screen
    keptData,      // no backup could be made: nothing cleared, still signed in
    failed,        // a later step failed; its toast has been told
  };
  using ToastSink = std::function<void(const AuthToast& toast)>;
  using Finished = std::function<void(Result result)>;

  explicit SecureSignOut(std::shared_ptr<SignOutSteps> steps) : steps_(std::move(steps)) {}

  // "auto_backup_<local ISO-8601 time with ':' as '-'>.json".
  static std::string autoBackupName(const DateTime& localTime);

  bool running() const { return running_; }
  // Starts the sequence; `finished` is told once at its end. Ignored while one runs.
  void run(ToastSink toast, Finished finished);

 private:
  void localBackup();
  void cloudBackup();
  void wipeAndSignOut();
  void finish(Result result);
  void fail(const std::string& message);

  std::shared_ptr<SignOutSteps> steps_;
  ToastSink toast_;
  Finished finished_;
  std::optional<std::string> userId_;
  bool running_ = false;
  bool localBackupMade_ = false;
};

}  // namespace quellix
