/*
 * Decides whether a navigation may go on or must lead elsewhere; none means go on.
 * applicationRedirect first handles links that carry a sign-in result or the program's scheme,
 * then takes one of two branches depending on whether a backend session or an active team member
 * exists. Both branches can end in lockedRule. applyRouteRule judges a single route's own rule.
 * The order of the tests matters, since the first one that matches decides.
 */
#include "core/navigation/redirect_rules.h"

#include <array>
#include <string_view>

namespace quellix {

namespace {

constexpr const char* kSignIn = "/sign-in";
constexpr const char* kDashboard = "/dashboard";
constexpr const char* kProfileSwitcher = "/profile-switcher";

// "/profile-switcher" must stay in the open list because it is also the target: with the lock on,
// "/pos" leads there, and judging that path again gives none instead of another redirect.
std::optional<std::string> lockedRule(const std::string& path, bool locked) {
  // The lock screen itself, where the window returns to when it was hidden with a PIN set.
  if (locked && path == "/lock-screen") return std::nullopt;
  // The recovery roads stay open so that an owner who forgot the PIN can still get back in.
  static constexpr std::array<std::string_view, 5> open = {"/profile-switcher", "/email-recovery", "/reset-pin",
                                                           "/forgot-password", "/update-password"};
  for (const std::string_view allowed : open) {
    if (path == allowed) return std::nullopt;
  }
  return std::string(kProfileSwitcher);
}

}  // namespace

bool isSignInRoute(const std::string& path) {
  return path == "/sign-in" || path == "/sign-up" || path == "/confirm-email" || path == "/forgot-password" ||
         path == "/update-password";
}

std::optional<std::string> applicationRedirect(const Location& location, const std::string& urlScheme,
                                               RouterInputs& inputs) {
  const std::string& path = location.path;
  // The value is not looked at, so even "/?code=" counts. This comes before any input is read, so
  // it applies whether or not someone is signed in.
  if (location.isInApp() && path == "/" && location.hasQueryParameter("code")) return std::string(kSignIn);
  if (!urlScheme.empty() && location.text.rfind(urlScheme + "://", 0) == 0) return std::string(kSignIn);

  const bool signedIn = inputs.hasBackendSession() || inputs.hasActiveTeamMember();
  const bool onSignInRoute = isSignInRoute(path);

  if (!signedIn) {
    const bool setupComplete = inputs.isSetupComplete();
    if (onSignInRoute) return std::nullopt;
    if (!setupComplete) return std::string(kSignIn);
    const std::optional<std::string> orgId = inputs.organizationId();
    const bool hasTeam = orgId && inputs.hasTeamMembers(*orgId);
    const bool locked = inputs.isLocked();
    // With nobody signed in, no team and no lock, every path passes except the profile switcher,
    // which leads to the dashboard.
    if (!hasTeam && !locked) {
      if (path == kProfileSwitcher) return std::string(kDashboard);
      return std::nullopt;
    }
    // Reached when there is a team or a lock. With a team but no lock, "/lock-screen" is not
    // exempt and leads to the profile switcher too.
    return lockedRule(path, locked);
  }

  if (inputs.isLocked()) return lockedRule(path, true);
  if (path == "/lock-screen") return std::string(kDashboard);
  // Must come before the next test: "/update-password" is also a sign-in route and would otherwise
  // be sent to the dashboard.
  if (path == kProfileSwitcher || path == "/update-password") return std::nullopt;
  if (onSignInRoute || path == "/team-login") return std::string(kDashboard);
  return std::nullopt;
}

std::optional<std::string> applyRouteRule(RouteRule rule, RouterInputs& inputs, bool hasVendor) {
  switch (rule) {
    case RouteRule::none:
      return std::nullopt;
    case RouteRule::ownerOrAdmin: {
      const TeamMemberRole role = inputs.currentRole();
      if (role == TeamMemberRole::owner || role == TeamMemberRole::admin) return std::nullopt;
      return std::string("/settings");
    }
    case RouteRule::ownerWithPin:
      if (inputs.currentRole() != TeamMemberRole::owner) return std::string("/settings/data-management");
      // Compares with a filled optional, so an unknown PIN state counts as not enabled and the
      // route stays closed.
      if (inputs.isPinEnabled() == std::optional<bool>(true)) return std::nullopt;
      return std::string("/settings/data-management");
    case RouteRule::needsVendor:
      if (hasVendor) return std::nullopt;
      return std::string("/vendors");
  }
  return std::nullopt;
}

}  // namespace quellix
