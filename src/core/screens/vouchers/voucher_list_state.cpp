/*
 * Keeps the selected tab beside the page and search inherited from PagedSearch, and builds list
 * queries and row texts from them. The tab number is the only state added here; the voucher type
 * is worked out from it on each call.
 */
#include "core/screens/vouchers/voucher_list_state.h"

#include <algorithm>

#include "core/screens/vouchers/voucher_type_texts.h"

namespace quellix {

VoucherType VoucherListState::type() const { return VoucherTypeTexts::typeOfTab(tab_); }

bool VoucherListState::onTabSettled(int tab) {
  // Clamped before the comparison: with tab 2 open, a 7 becomes 2 and counts as no change, so page
  // and search survive.
  tab = std::clamp(tab, 0, 2);
  if (tab == tab_) return false;
  tab_ = tab;
  restart();
  return true;
}

// The tab may differ from the open one; page and search are still the shared ones.
VoucherListQuery VoucherListState::queryOf(const std::string& orgId, int tab) const {
  VoucherListQuery query;
  query.orgId = orgId;
  query.page = page();
  query.pageSize = kPageSize;
  query.search = search();
  query.type = VoucherTypeTexts::typeOfTab(tab);
  return query;
}

std::string VoucherListState::addButtonLabel(const std::string& addWord, VoucherType type) {
  return addWord + " " + VoucherTypeTexts::capitalizedTypeName(type);
}

std::string VoucherListState::rowSubtitle(const std::string& dateText, const Voucher& voucher) {
  const std::string notes = voucher.notes && !voucher.notes->empty() ? *voucher.notes : "No notes";
  const std::string reference =
      voucher.referenceNumber && !voucher.referenceNumber->empty() ? *voucher.referenceNumber : "N/A";
  return dateText + " • " + notes + " \nRef: " + reference;
}

}  // namespace quellix
