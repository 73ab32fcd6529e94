#include "core/shell/frame_rules.h"

#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

using Text = std::string_view (AppLocalizations::*)() const;

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }
bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

struct TitleRule {
  const char* part;  // tested anywhere in the path; null matches always
  Text title;
};

Text firstMatch(const std::string& path, std::initializer_list<TitleRule> rules) {
  for (const TitleRule& rule : rules) {
    if (rule.part == nullptr || contains(path, rule.part)) return rule.title;
  }
  return nullptr;
}

Text inventoryTitle(const Location& location) {
  const std::string& path = location.path;
  if (contains(path, "/catalog")) return &AppLocalizations::productCatalog;
  if (contains(path, "/expiring")) return &AppLocalizations::expiringSoon;
  if (contains(path, "/low-stock")) return &AppLocalizations::lowStock;
  if (contains(path, "/entry")) {
    const std::string type = location.queryParameter("type").value_or("");
    if (type == "opening_stock") return &AppLocalizations::openingStock;
    if (type == "purchase") return &AppLocalizations::recordPurchase;
    return &AppLocalizations::stockEntry;
  }
  return firstMatch(path, {{"/create", &AppLocalizations::addProduct},
                           {"/edit", &AppLocalizations::editProduct},
                           {"/import", &AppLocalizations::importExcel},
                           {"/history", &AppLocalizations::inventoryHistory},
                           {"/adjustment", &AppLocalizations::stockAdjustment},
                           {"/purchase-return", &AppLocalizations::purchaseReturn},
                           {"/sales-return", &AppLocalizations::salesReturn},
                           {"/purchase-invoice", &AppLocalizations::purchaseInvoice},
                           {nullptr, &AppLocalizations::inventory}});
}

Text voucherTitle(const Location& location) {
  if (!contains(location.path, "/add")) return &AppLocalizations::vouchers;
  const std::string type = location.queryParameter("type").value_or("");
  // The payment form records an expense, so it carries the expense title.
  if (type == "payment") return &AppLocalizations::recordExpense;
  if (type == "contra") return &AppLocalizations::contraTransfer;
  return &AppLocalizations::receiptsIn;
}

Text titleOf(const Location& location) {
  const std::string& path = location.path;
  if (startsWith(path, "/dashboard")) {
    return firstMatch(path, {{"/recent-activities", &AppLocalizations::recentActivities},
                             {nullptr, &AppLocalizations::dashboard}});
  }
  if (startsWith(path, "/inventory")) return inventoryTitle(location);
  if (startsWith(path, "/vendors")) return &AppLocalizations::vendors;
  if (startsWith(path, "/pos")) return &AppLocalizations::pos;
  if (startsWith(path, "/ledger")) {
    return firstMatch(path, {{"/accounts", &AppLocalizations::accounts},
                             {"/add", &AppLocalizations::newLedgerAccount},
                             {"/journal-entries/create", &AppLocalizations::createJournalEntry},
                             {"/journal-entries", &AppLocalizations::journalEntries},
                             {"/tax-activities", &AppLocalizations::taxActivities},
                             {nullptr, &AppLocalizations::ledger}});
  }
  if (startsWith(path, "/reports")) return &AppLocalizations::financialReport;
  if (startsWith(path, "/customers")) return &AppLocalizations::customers;
  if (startsWith(path, "/order-tracking")) return &AppLocalizations::orderTracking;
  if (startsWith(path, "/analytics")) return &AppLocalizations::analytics;
  if (startsWith(path, "/alerts")) return &AppLocalizations::alerts;
  if (startsWith(path, "/insights")) return &AppLocalizations::insights;
  if (startsWith(path, "/settings")) {
    return firstMatch(path, {{"/profile", &AppLocalizations::profileSettings},
                             {"/general", &AppLocalizations::generalSettings},
                             {"/financial", &AppLocalizations::fiscalYearSettings},
                             {"/inventory", &AppLocalizations::inventory},
                             {"/security", &AppLocalizations::dataSecurity},
                             {"/data-management", &AppLocalizations::dataManagement},
                             {"/reminders", &AppLocalizations::reminders},
                             {"/team", &AppLocalizations::teamManagement},
                             {nullptr, &AppLocalizations::settings}});
  }
  if (startsWith(path, "/vouchers")) return voucherTitle(location);
  if (startsWith(path, "/expenses")) {
    return firstMatch(path, {{"/add", &AppLocalizations::recordExpense}, {nullptr, &AppLocalizations::expenses}});
  }
  if (startsWith(path, "/payroll")) {
    return firstMatch(path, {{"/run", &AppLocalizations::runPayroll}, {nullptr, &AppLocalizations::payroll}});
  }
  if (startsWith(path, "/global-transactions")) return &AppLocalizations::globalTransactions;
  if (startsWith(path, "/cash-bank")) return &AppLocalizations::cashAndBank;
  return &AppLocalizations::appTitle;
}

std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!segment.empty()) segments.push_back(segment);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return segments;
}

bool isVisible(const SidebarEntry& entry, const SidebarAccess& access) {
  switch (entry.visibility) {
    case SidebarEntry::Visibility::always: return true;
    case SidebarEntry::Visibility::accountsAccess: return access.canAccessAccounts;
    case SidebarEntry::Visibility::notTeamMemberSession: return !access.isTeamMemberSession;
    case SidebarEntry::Visibility::reportsAccess: return access.canAccessReports;
    case SidebarEntry::Visibility::analyticsAccess: return access.canAccessAnalytics;
  }
  return false;
}

}  // namespace

const std::vector<SidebarEntry>& allSidebarEntries() {
  using V = SidebarEntry::Visibility;
  static const std::vector<SidebarEntry> entries{
      {"/dashboard", "layout-dashboard", &AppLocalizations::dashboard, V::always},
      {"/pos", "shopping-cart", &AppLocalizations::pos, V::always},
      {"/customers", "users", &AppLocalizations::customers, V::always},
      {"/order-tracking", "truck", &AppLocalizations::orders, V::always},
      {"/inventory", "package", &AppLocalizations::inventory, V::always},
      {"/vendors", "store", &AppLocalizations::vendors, V::always},
      {"/expenses", "receipt", &AppLocalizations::expenses, V::accountsAccess},
      {"/cash-bank", "landmark", &AppLocalizations::cashAndBank, V::notTeamMemberSession},
      {"/payroll", "wallet", &AppLocalizations::payroll, V::accountsAccess},
      {"/vouchers", "ticket", &AppLocalizations::vouchers, V::accountsAccess},
      {"/ledger", "book-open", &AppLocalizations::ledger, V::accountsAccess},
      {"/reports", "file-text", &AppLocalizations::reports, V::reportsAccess},
      {"/analytics", "chart-column", &AppLocalizations::analytics, V::analyticsAccess},
      {"/settings", "settings", &AppLocalizations::settings, V::always},
  };
  return entries;
}

std::vector<const SidebarEntry*> visibleSidebarEntries(const SidebarAccess& access) {
  std::vector<const SidebarEntry*> visible;
  for (const SidebarEntry& entry : allSidebarEntries()) {
    if (isVisible(entry, access)) visible.push_back(&entry);
  }
  return visible;
}

int selectedSidebarIndex(const std::vector<const SidebarEntry*>& visible, const std::string& path) {
  for (size_t i = 0; i < visible.size(); ++i) {
    if (startsWith(path, visible[i]->route)) return static_cast<int>(i);
  }
  return 0;
}

std::string pageTitle(const Location& location, const AppLocalizations& l10n) {
  return std::string((l10n.*titleOf(location))());
}

BackAction backActionFor(const Location& location, bool canPop) {
  const std::optional<std::string> source = location.queryParameter("source");
  if (source == "ledger") return {BackAction::Kind::backToLedger, "/ledger"};
  const std::vector<std::string> segments = segmentsOf(location.path);
  if (segments.size() < 2 || source == "quick_action") return {};
  if (canPop) return {BackAction::Kind::pop, ""};
  std::string parent;
  for (size_t i = 0; i + 1 < segments.size(); ++i) parent += "/" + segments[i];
  return {BackAction::Kind::goToParent, parent};
}

}  // namespace quellix
