/*
 * Names the paths that code can navigate to, a subset of the route table's rows. The table and the
 * redirect rules spell the same paths as their own literals, so a changed path must be changed
 * there as well, or findRoute will no longer match it. Being inline, the constants can be included
 * in several source files without clashing definitions.
 */
#pragma once

namespace quellix::routes {

// Full-window routes.
inline constexpr const char* kSignIn = "/sign-in";
inline constexpr const char* kSignUp = "/sign-up";
inline constexpr const char* kConfirmEmail = "/confirm-email";
inline constexpr const char* kLockScreen = "/lock-screen";
inline constexpr const char* kTeamLogin = "/team-login";
inline constexpr const char* kProfileSwitcher = "/profile-switcher";
inline constexpr const char* kForgotPassword = "/forgot-password";
inline constexpr const char* kUpdatePassword = "/update-password";
inline constexpr const char* kEmailRecovery = "/email-recovery";
inline constexpr const char* kResetPin = "/reset-pin";

// Routes inside the main window frame.
inline constexpr const char* kDashboard = "/dashboard";
inline constexpr const char* kInventoryEntry = "/inventory/entry";
inline constexpr const char* kInventoryEdit = "/inventory/edit";
inline constexpr const char* kVendors = "/vendors";
inline constexpr const char* kVendorHistory = "/vendors/history";
inline constexpr const char* kAlerts = "/alerts";
inline constexpr const char* kSettings = "/settings";
inline constexpr const char* kDataManagement = "/settings/data-management";
inline constexpr const char* kVoucherAdd = "/vouchers/add";

}  // namespace quellix::routes
