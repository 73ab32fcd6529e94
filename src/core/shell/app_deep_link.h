#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quellix {

class PendingEmailRecoveryCsrf;
class RootNavigator;
class Scheduler;

// Handles one link of the program's URL scheme that the desktop delivered: a password-reset
// token goes to the reset-PIN screen, a returning e-mailed PIN recovery goes there only when its
// state matches the pending one; everything else, and every malformed link, leads nowhere.
void dispatchAppDeepLink(const std::string& link, const std::string& urlScheme, RootNavigator& navigator,
                         PendingEmailRecoveryCsrf& pendingRecovery);

// Whether a recovery token may travel into a location: 1 to 512 letters, digits, ".", "_", "-".
bool isWellFormedRecoveryToken(const std::string& token);

// Links handed over by later starts, acted on at the next turn of the event loop. Each link goes
// to a location that replaces the one before, so of the links not acted on yet only the last is
// dispatched: however many arrive, in one hand-over or in many, one is held and one page built.
class AppLinkInbox {
 public:
  using Dispatch = std::function<void(const std::string& link)>;

  AppLinkInbox(Scheduler& scheduler, Dispatch dispatch);
  ~AppLinkInbox();
  AppLinkInbox(const AppLinkInbox&) = delete;
  AppLinkInbox& operator=(const AppLinkInbox&) = delete;

  // The last of `links` takes the place of any link still waiting; no links change nothing.
  void receive(const std::vector<std::string>& links);
  bool hasWaitingLink() const { return waiting_.has_value(); }

 private:
  void dispatchWaiting();

  Scheduler& scheduler_;
  Dispatch dispatch_;
  std::optional<std::string> waiting_;
  bool turnPosted_ = false;
  // A turn posted before the inbox went finds it gone and does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix
