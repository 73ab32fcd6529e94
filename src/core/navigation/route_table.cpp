/*
 * Holds the application's routes and answers lookups on them. buildRoutes lists the rows once,
 * appRoutes keeps them for the life of the program, and routesByPath indexes them by pointer.
 * findRoute uses that index, and routeChain climbs from a route to its outermost parent through
 * findRoute. Since the pointers handed out refer to the single stored list, that list must never
 * be changed or rebuilt after its first use. initialLocationFor stands apart and turns the
 * platform's start name into a location the router can begin with.
 */
#include "core/navigation/route_table.h"

#include <map>

#include "core/navigation/location.h"

namespace quellix {

namespace {

RouteDefinition fullWindow(const char* path, const char* screen) { return {path, screen, true, RouteRule::none, ""}; }

// The parent comes before the rule here, but after it in RouteDefinition, so the braces swap the
// two.
RouteDefinition framed(const char* path, const char* screen, const char* parent = "",
                       RouteRule rule = RouteRule::none) {
  return {path, screen, false, rule, parent};
}

std::vector<RouteDefinition> buildRoutes() {
  // The parent is written out rather than derived from the path, and each one must name a row of
  // this list. Nesting also passes on rules: "/settings/data-management/backup" has none of its
  // own, yet its parent asks for an owner or admin. For
  // "/settings/data-management/reset-organization" both rules count: the parent's runs first, then
  // the owner's PIN is checked.
  return {
      fullWindow("/sign-in", "SignInScreen"),
      fullWindow("/sign-up", "SignUpScreen"),
      fullWindow("/confirm-email", "EmailConfirmationPendingScreen"),
      fullWindow("/lock-screen", "LockScreen"),
      fullWindow("/team-login", "TeamLoginScreen"),
      fullWindow("/profile-switcher", "ProfileSwitcherScreen"),
      fullWindow("/forgot-password", "ForgotPasswordScreen"),
      fullWindow("/update-password", "UpdatePasswordScreen"),
      fullWindow("/email-recovery", "EmailRecoveryScreen"),
      fullWindow("/reset-pin", "ResetPinScreen"),

      framed("/dashboard", "DashboardScreen"),
      framed("/dashboard/recent-activities", "RecentActivitiesScreen", "/dashboard"),
      framed("/inventory", "InventoryScreen"),
      framed("/inventory/entry", "StockEntryScreen", "/inventory"),
      framed("/inventory/create", "AddEditProductScreen", "/inventory"),
      framed("/inventory/edit", "AddEditProductScreen", "/inventory"),
      framed("/inventory/import", "ExcelImportWizard", "/inventory"),
      framed("/inventory/catalog", "ProductCatalogScreen", "/inventory"),
      framed("/inventory/low-stock", "LowStockScreen", "/inventory"),
      framed("/inventory/expiring", "ExpiringStockScreen", "/inventory"),
      framed("/inventory/history", "InventoryHistoryScreen", "/inventory"),
      framed("/inventory/adjustment", "StockAdjustmentScreen", "/inventory"),
      framed("/inventory/purchase-return", "PurchaseReturnScreen", "/inventory"),
      framed("/inventory/sales-return", "SalesReturnScreen", "/inventory"),
      framed("/inventory/purchase-invoice", "PurchaseInvoiceScreen", "/inventory"),
      framed("/vendors", "VendorScreen"),
      framed("/vendors/history", "VendorHistoryScreen", "/vendors", RouteRule::needsVendor),
      framed("/customers", "CustomerScreen"),
      framed("/order-tracking", "OrderTrackingScreen"),
      framed("/pos", "POSScreen"),
      framed("/expenses", "ExpenseListScreen"),
      framed("/expenses/add", "AddExpenseScreen", "/expenses"),
      framed("/payroll", "PayrollDashboardScreen"),
      framed("/payroll/run", "RunPayrollScreen", "/payroll"),
      framed("/ledger", "ChartOfAccountsScreen"),
      framed("/ledger/accounts", "AccountsListScreen", "/ledger"),
      framed("/ledger/journal-entries", "JournalEntriesScreen", "/ledger"),
      framed("/ledger/journal-entries/create", "CreateJournalEntryScreen", "/ledger/journal-entries"),
      framed("/ledger/add", "AddLedgerScreen", "/ledger"),
      framed("/ledger/tax-activities", "TaxActivitiesScreen", "/ledger"),
      framed("/reports", "FinancialReportScreen"),
      framed("/analytics", "AnalyticsScreen"),
      framed("/alerts", "AlertsScreen"),
      framed("/insights", "InsightsScreen"),
      framed("/settings", "SettingsScreen"),
      framed("/settings/profile", "ProfileSettingsScreen", "/settings", RouteRule::ownerOrAdmin),
      framed("/settings/general", "GeneralSettingsScreen", "/settings"),
      framed("/settings/financial", "FinancialSettingsScreen", "/settings", RouteRule::ownerOrAdmin),
      framed("/settings/inventory", "InventorySettingsScreen", "/settings", RouteRule::ownerOrAdmin),
      framed("/settings/security", "SecuritySettingsScreen", "/settings", RouteRule::ownerOrAdmin),
      framed("/settings/data-management", "DataManagementSettingsScreen", "/settings", RouteRule::ownerOrAdmin),
      framed("/settings/data-management/reset-organization", "ResetOrganizationScreen", "/settings/data-management",
             RouteRule::ownerWithPin),
      framed("/settings/data-management/backup", "BackupRestoreScreen", "/settings/data-management"),
      framed("/settings/reminders", "RemindersSettingsScreen", "/settings"),
      framed("/settings/team", "TeamSettingsScreen", "/settings"),
      framed("/global-transactions", "GlobalTransactionsScreen"),
      framed("/vouchers", "VoucherListScreen"),
      framed("/vouchers/add", "AddVoucherScreen", "/vouchers"),
      framed("/cash-bank", "CashAndBankDashboardScreen"),
  };
}

// Built on the first lookup. The initializer calls appRoutes(), so the list is complete before the
// index points into it, and it is destroyed after the index at exit.
const std::map<std::string, const RouteDefinition*>& routesByPath() {
  static const std::map<std::string, const RouteDefinition*> byPath = [] {
    std::map<std::string, const RouteDefinition*> map;
    // The reference in the loop matters: a copy would leave each stored pointer dangling. emplace
    // keeps the first row if a path were listed twice.
    for (const RouteDefinition& route : appRoutes()) map.emplace(route.path, &route);
    return map;
  }();
  return byPath;
}

}  // namespace

// The local static is initialised once, even with several threads calling, and every caller gets
// the same vector, so addresses of its elements can be kept.
const std::vector<RouteDefinition>& appRoutes() {
  static const std::vector<RouteDefinition> routes = buildRoutes();
  return routes;
}

// The comparison is exact and case-sensitive, so `path` should be the canonical one from
// parseLocation: "/settings/" finds nothing, while its parsed form "/settings" does.
const RouteDefinition* findRoute(const std::string& path) {
  const auto& byPath = routesByPath();
  const auto found = byPath.find(path);
  return found == byPath.end() ? nullptr : found->second;
}

// Grows at the front, so the front element is always the outermost route found so far.
// "/ledger/journal-entries/create" first gains "/ledger/journal-entries" and then "/ledger", whose
// empty parent ends the loop. The parents must not form a circle, or the loop would not end. The
// result points at `route` itself, which has to outlive it.
std::vector<const RouteDefinition*> routeChain(const RouteDefinition& route) {
  std::vector<const RouteDefinition*> chain{&route};
  while (!chain.front()->parentPath.empty()) {
    const RouteDefinition* parent = findRoute(chain.front()->parentPath);
    // A parent path that is not in the table ends the climb, and the chain found so far is
    // returned.
    if (!parent) break;
    chain.insert(chain.begin(), parent);
  }
  return chain;
}

std::string initialLocationFor(const std::string& platformRouteName) {
  const std::optional<Location> parsed = parseLocation(platformRouteName);
  // Text that does not parse is passed on untouched, so the start itself never fails here.
  if (!parsed) return platformRouteName;
  // Judged on the parsed form, so "", "/?" and "/#top" all count as the bare root. A root with a
  // query is not replaced, which keeps "/?code=abc" intact for the redirect to see.
  if (parsed->isInApp() && parsed->path == "/" && parsed->query.empty()) return "/dashboard";
  // An empty path reads as "/", with the same query.
  if (parsed->isInApp() && (platformRouteName.empty() || platformRouteName[0] == '?')) {
    // "?code=abc" becomes "/?code=abc". The text is rebuilt from the decoded pairs, so its escapes
    // may be spelled differently and a fragment is lost.
    return locationText("/", parsed->query);
  }
  return platformRouteName;
}

}  // namespace quellix
