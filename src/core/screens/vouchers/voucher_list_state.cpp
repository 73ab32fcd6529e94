#include "core/screens/vouchers/voucher_list_state.h"

#include <algorithm>

#include "core/screens/vouchers/blank_trim.h"
#include "core/screens/vouchers/voucher_type_texts.h"

namespace quellix {

VoucherType VoucherListState::type() const { return VoucherTypeTexts::typeOfTab(tab_); }

void VoucherListState::onSearchInput(const std::string& input) {
  const std::string trimmed(trimBlanks(input));
  search_ = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
  page_ = 1;
}

bool VoucherListState::onTabSettled(int tab) {
  tab = std::clamp(tab, 0, 2);
  if (tab == tab_) return false;
  tab_ = tab;
  page_ = 1;
  search_.reset();
  return true;
}

void VoucherListState::onPageChosen(int64_t page) { page_ = std::max<int64_t>(page, 1); }

VoucherListQuery VoucherListState::queryOf(const std::string& orgId, int tab) const {
  VoucherListQuery query;
  query.orgId = orgId;
  query.page = page_;
  query.pageSize = kPageSize;
  query.search = search_;
  query.type = VoucherTypeTexts::typeOfTab(tab);
  return query;
}

int64_t VoucherListState::pageCount(int64_t count) { return count <= 0 ? 0 : (count + kPageSize - 1) / kPageSize; }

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
