#include "core/identity/desktop_oauth_service.h"

#include <string_view>
#include <utility>

#include "core/backend/backend_client.h"
#include "core/backend/url_text.h"
#include "core/crypto/constant_time.h"
#include "core/identity/loopback_listener.h"
#include "core/identity/pending_email_recovery_csrf.h"
#include "core/identity/root_navigator.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

std::string loopbackAddress(int port) { return "http://127.0.0.1:" + std::to_string(port); }

}  // namespace

DesktopOAuthService::DesktopOAuthService(std::shared_ptr<BackendClient> client,
                                         std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                                         std::shared_ptr<Scheduler> scheduler, OpenUrl openUrl,
                                         std::shared_ptr<RootNavigator> navigator, Options options)
    : client_(std::move(client)),
      csrf_(std::move(csrf)),
      scheduler_(std::move(scheduler)),
      openUrl_(std::move(openUrl)),
      navigator_(std::move(navigator)),
      options_(options) {}

DesktopOAuthService::DesktopOAuthService(std::shared_ptr<BackendClient> client,
                                         std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                                         std::shared_ptr<Scheduler> scheduler, OpenUrl openUrl,
                                         std::shared_ptr<RootNavigator> navigator)
    : DesktopOAuthService(std::move(client), std::move(csrf), std::move(scheduler), std::move(openUrl),
                          std::move(navigator), Options{}) {}

DesktopOAuthService::~DesktopOAuthService() { closeListener(); }

std::string DesktopOAuthService::signInRedirectAddress(const std::string& state) const {
  return loopbackAddress(options_.port) + "/?state=" + url::encodeComponent(state);
}

std::string DesktopOAuthService::recoveryRedirectAddress(const std::string& state) const {
  return loopbackAddress(options_.port) + kRecoveryPath + "?state=" + url::encodeComponent(state);
}

void DesktopOAuthService::closeListener() {
  if (!slot_) return;
  std::shared_ptr<LoopbackListener> listener = std::move(slot_);
  slot_.reset();
  listener->close();
}

std::shared_ptr<LoopbackListener> DesktopOAuthService::openListener(bool recovery, const std::string& signInState) {
  closeListener();
  using Verdict = LoopbackListener::StateVerdict;
  LoopbackListener::StateCheck check;
  if (recovery) {
    check = [csrf = csrf_](const std::optional<std::string>& state) {
      if (csrf->consumeIfMatches(state)) return Verdict::accepted;
      return csrf->isPending() ? Verdict::foreign : Verdict::nothingPending;
    };
  } else {
    check = [expected = signInState](const std::optional<std::string>& state) {
      const bool same = state && crypto::constantTimeEquals(std::string_view(*state), std::string_view(expected));
      return same ? Verdict::accepted : Verdict::foreign;
    };
  }
  LoopbackListener::Limits limits;
  limits.requestTimeLimit = options_.requestTimeLimit;
  slot_ = std::make_shared<LoopbackListener>(
      options_.port, recovery ? LoopbackListener::Mode::recovery : LoopbackListener::Mode::signIn, std::move(check),
      limits);
  return slot_;
}

void DesktopOAuthService::releaseSlot(const std::shared_ptr<LoopbackListener>& listener) {
  if (slot_ == listener) slot_.reset();
}

void DesktopOAuthService::signIn(const std::string& provider, Done done) {
  std::shared_ptr<LoopbackListener> listener;
  try {
    const std::string state = PendingEmailRecoveryCsrf::generateState();
    listener = openListener(false, state);
    std::string address = client_->auth().oauthSignInUrl(provider, signInRedirectAddress(state));
    try {
      if (openUrl_) openUrl_(address);
    } catch (const std::exception& error) {
      // Not fatal: the wait below ends in the time-out the user would see anyway.
      Logger::warning(std::string("DesktopOAuth: could not open the browser: ") + error.what());
    }
  } catch (...) {
    if (listener) {
      releaseSlot(listener);
      listener->close();
    }
    if (done) done(std::current_exception());
    return;
  }

  auto outcome = std::make_shared<LoopbackListener::Outcome>();
  // Weak: the scheduler holding this task is one of the service's own members.
  std::weak_ptr<DesktopOAuthService> weak = weak_from_this();
  scheduler_->runInBackground(
      [listener, outcome, limit = options_.signInTimeLimit] {
        *outcome = listener->wait(limit);
        listener->close();
      },
      [weak, listener, outcome, done = std::move(done)](std::exception_ptr failure) {
        auto self = weak.lock();
        if (self) self->releaseSlot(listener);
        std::exception_ptr error = failure;
        if (!error && self) {
          using Kind = LoopbackListener::Outcome::Kind;
          try {
            switch (outcome->kind) {
              case Kind::code:
                self->client_->auth().exchangeCodeForSession(outcome->code);
                break;
              case Kind::providerError:
                Logger::error("DesktopOAuth: Error from provider — " + outcome->error);
                throw Error(outcome->description.empty() ? outcome->error : outcome->description);
              case Kind::timedOut:
                throw Error("The browser sign-in timed out. Please try again.");
              case Kind::nothingPending:  // not in this mode
              case Kind::closed:
                break;
            }
          } catch (...) {
            error = std::current_exception();
          }
        }
        if (done) done(error);
      });
}

void DesktopOAuthService::listenForRecovery(std::function<void()> stopped) {
  std::shared_ptr<LoopbackListener> listener;
  try {
    listener = openListener(true);
  } catch (const std::exception& error) {
    Logger::error(std::string("DesktopOAuth: Error during recovery listen: ") + error.what());
    if (stopped) stopped();
    return;
  }

  auto outcome = std::make_shared<LoopbackListener::Outcome>();
  std::weak_ptr<DesktopOAuthService> weak = weak_from_this();
  scheduler_->runInBackground(
      [listener, outcome] {
        *outcome = listener->wait(std::nullopt);
        listener->close();
      },
      [weak, listener, outcome, stopped = std::move(stopped)](std::exception_ptr failure) {
        auto self = weak.lock();
        if (!self) {  // the service was destroyed, which closed the listener
          if (stopped) stopped();
          return;
        }
        self->releaseSlot(listener);
        using Kind = LoopbackListener::Outcome::Kind;
        try {
          if (failure) std::rethrow_exception(failure);
          if (outcome->kind == Kind::providerError) {
            Logger::error("DesktopOAuth: Error from provider (Recovery) — " + outcome->error);
          } else if (outcome->kind == Kind::code) {
            self->client_->auth().exchangeCodeForSession(outcome->code);
            // Only now is the link proven: its state matched and its account is signed in here.
            self->csrf_->markLinkVerified();
            std::shared_ptr<RootNavigator> navigator = self->navigator_;
            if (navigator && navigator->isMounted()) {
              // The scheduler may outlive the service, so the task holds only the navigator.
              self->scheduler_->postDelayed(self->options_.recoveryNavigationDelay, [navigator] {
                if (navigator->isMounted()) navigator->go(kResetPinLocation);
              });
            }
          }
        } catch (const std::exception& error) {
          Logger::error(std::string("DesktopOAuth: Error during recovery listen: ") + error.what());
        }
        if (stopped) stopped();
      });
}

}  // namespace quellix
