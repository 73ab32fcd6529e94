/*
 * Connects the provider container to the redirect rules. create builds the notifier with inputs
 * that read the container and subscribes it to three providers; a change in one of them makes
 * observers ask again through redirect, which reads the inputs anew.
 */
#include "core/navigation/router_notifier.h"

#include "core/identity/permission_providers.h"
#include "core/navigation/provider_router_inputs.h"
#include "core/navigation/redirect_rules.h"
#include "core/navigation/url_scheme_provider.h"
#include "core/storage/auth_state_provider.h"
#include "core/storage/security_controller_providers.h"

namespace quellix {

std::shared_ptr<RouterNotifier> RouterNotifier::create(Ref& ref) {
  auto notifier =
      std::make_shared<RouterNotifier>(std::make_shared<ProviderRouterInputs>(ref), ref.read(appUrlSchemeProvider));
  // The callbacks hold only a weak pointer, so the subscriptions do not keep the notifier alive,
  // and a change that arrives after its end is ignored.
  std::weak_ptr<RouterNotifier> weak = notifier;
  const auto notify = [weak] {
    if (auto live = weak.lock()) live->notifyChanged();
  };
  ref.listen(authStateProvider, notify);
  ref.listen(securityControllerProvider, notify);
  ref.listen(currentTeamMemberProvider, notify);
  return notifier;
}

// `inputs` must not be null, since redirect and inputs() dereference it unchecked.
RouterNotifier::RouterNotifier(std::shared_ptr<RouterInputs> inputs, std::string urlScheme)
    : inputs_(std::move(inputs)), urlScheme_(std::move(urlScheme)) {}

std::optional<std::string> RouterNotifier::redirect(const Location& location) {
  return applicationRedirect(location, urlScheme_, *inputs_);
}

}  // namespace quellix
