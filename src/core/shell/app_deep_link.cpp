/*
 * Takes links delivered to the running program and turns the recognised ones into a navigation to
 * the reset-PIN screen. AppLinkInbox holds the newest link until the scheduler's next turn and
 * then passes it to its dispatch function; dispatchAppDeepLink parses a link, compares its scheme
 * and chooses by host. A link that fails a check is dropped without telling the caller.
 */
#include "core/shell/app_deep_link.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/identity/pending_email_recovery_csrf.h"
#include "core/identity/root_navigator.h"
#include "core/navigation/location.h"
#include "core/util/logger.h"
#include "core/util/scheduler.h"

namespace quellix {

namespace {

void goLogged(RootNavigator& navigator, const std::string& location, const char* failureText) {
  // Navigation failures derived from std::exception end here as a log line; anything else thrown
  // passes through.
  try {
    navigator.go(location);
  } catch (const std::exception& error) {
    Logger::error(std::string(failureText) + error.what());
  }
}

}  // namespace

bool isWellFormedRecoveryToken(const std::string& token) {
  if (token.empty() || token.size() > 512) return false;
  for (const char c : token) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

void dispatchAppDeepLink(const std::string& link, const std::string& urlScheme, RootNavigator& navigator,
                         PendingEmailRecoveryCsrf& pendingRecovery) {
  const std::optional<Location> location = parseLocation(link);
  if (!location) return;
  const std::string host = location->authority.value_or("");
  // The query is left out of the line because it can carry a recovery token or state.
  Logger::info("Deep link: " + location->scheme + "://" + host + location->path);
  if (location->scheme != urlScheme) return;
  if (host == "recovery") {
    const std::optional<std::string> token = location->queryParameter("token");
    if (!token || !isWellFormedRecoveryToken(*token)) return;
    goLogged(navigator, "/reset-pin?token=" + encodeQueryComponent(*token), "Error navigating to recovery: ");
  } else if (host == "pin-recovery") {
    // The state must match before the link is marked as verified; a link without one hands over an
    // empty optional and takes the same test.
    if (!pendingRecovery.verifyAndConsume(location->queryParameter("state"))) return;
    pendingRecovery.markLinkVerified();
    goLogged(navigator, "/reset-pin?token=magiclink", "Error navigating to reset-pin: ");
  }
  // "login-callback" completes over the loopback listener; other hosts mean nothing here.
}

AppLinkInbox::AppLinkInbox(Scheduler& scheduler, Dispatch dispatch)
    : scheduler_(scheduler), dispatch_(std::move(dispatch)) {}

AppLinkInbox::~AppLinkInbox() { *alive_ = false; }

void AppLinkInbox::receive(const std::vector<std::string>& links) {
  if (links.empty()) return;
  waiting_ = links.back();
  // One posted turn serves all links until it runs: receiving {a, b} and then {c} before it
  // dispatches only c.
  if (turnPosted_) return;
  turnPosted_ = true;
  scheduler_.post([this, alive = alive_] {
    if (*alive) dispatchWaiting();
  });
}

void AppLinkInbox::dispatchWaiting() {
  // The flag and the waiting link are cleared before dispatching, so a link received during the
  // dispatch is kept and gets a turn of its own.
  turnPosted_ = false;
  if (!waiting_) return;
  const std::string link = std::move(*waiting_);
  waiting_.reset();
  dispatch_(link);
}

}  // namespace quellix
