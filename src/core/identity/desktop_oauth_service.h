#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/util/scheduler.h"

namespace quellix {

class BackendClient;
class LoopbackListener;
class PendingEmailRecoveryCsrf;
class RootNavigator;

// Brings the browser back to the program: a loopback listener on 127.0.0.1 that receives the
// authorisation code of a browser sign-in (Google, Microsoft Azure) or of an e-mailed
// PIN-recovery link, answers the tab with a small page and exchanges the code for a session.
// One listener at a time serves both flows; starting a flow closes the one still waiting.
// Calls come on the UI thread; the wait runs in the background through the scheduler.
class DesktopOAuthService : public std::enable_shared_from_this<DesktopOAuthService> {
 public:
  static constexpr int kPort = 8585;
  static constexpr char kRecoveryPath[] = "/pin-recovery";
  static constexpr char kResetPinLocation[] = "/reset-pin?token=magiclink";

  struct Options {
    int port = kPort;
    // The longest wait between two requests of a browser sign-in; the recovery wait has none.
    std::chrono::milliseconds signInTimeLimit{std::chrono::minutes(5)};
    // How long after a recovery sign-in the reset-PIN screen opens.
    std::chrono::milliseconds recoveryNavigationDelay{600};
    // The most time one connection to the listener may take to deliver its request.
    std::chrono::milliseconds requestTimeLimit{std::chrono::seconds(10)};
  };

  using OpenUrl = std::function<void(const std::string& url)>;
  // Told on the UI thread: null when the code became a session (or a newer flow replaced this
  // one), else the failure.
  using Done = std::function<void(std::exception_ptr error)>;

  DesktopOAuthService(std::shared_ptr<BackendClient> client, std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                      std::shared_ptr<Scheduler> scheduler, OpenUrl openUrl, std::shared_ptr<RootNavigator> navigator,
                      Options options);
  DesktopOAuthService(std::shared_ptr<BackendClient> client, std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                      std::shared_ptr<Scheduler> scheduler, OpenUrl openUrl, std::shared_ptr<RootNavigator> navigator);
  ~DesktopOAuthService();

  // "http://127.0.0.1:8585/?state=…": where the browser sign-in returns, carrying the `state`
  // that ties the answer to this sign-in.
  std::string signInRedirectAddress(const std::string& state) const;
  // Where an e-mailed recovery link returns, carrying `state`.
  std::string recoveryRedirectAddress(const std::string& state) const;

  // Opens the provider's sign-in ("google", "azure") in the browser and waits for its return.
  void signIn(const std::string& provider, Done done);
  // Waits, without a time limit, for the e-mailed recovery link; a link with the pending state
  // signs its account in and opens the reset-PIN screen. Never fails towards the caller;
  // `stopped` (optional) is told when the listener has stopped.
  void listenForRecovery(std::function<void()> stopped = {});

  bool isListening() const { return slot_ != nullptr; }
  // Closes the waiting listener, if any; its flow ends quietly.
  void closeListener();

 private:
  std::shared_ptr<LoopbackListener> openListener(bool recovery, const std::string& signInState = {});
  void releaseSlot(const std::shared_ptr<LoopbackListener>& listener);

  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<PendingEmailRecoveryCsrf> csrf_;
  std::shared_ptr<Scheduler> scheduler_;
  OpenUrl openUrl_;
  std::shared_ptr<RootNavigator> navigator_;
  Options options_;
  std::shared_ptr<LoopbackListener> slot_;
};

}  // namespace quellix
