/*
 * Supplies the party picker, the summary card and the field checks that both return forms use. The
 * option lists put the cash refund at place 0 and the party at parties_[i] at place i + 1; labels,
 * subtitles, matching and choosing must keep that shift in step. The summary reads the current
 * texts, product and party afresh on each call, and takes from summaryWords what differs between
 * the two kinds of return.
 */
#include "core/screens/inventory/return_form_model.h"

#include "core/l10n/app_localizations.h"
#include "core/util/case_fold.h"

namespace quellix {

std::vector<std::string> ReturnFormModel::partyOptionLabels() const {
  std::vector<std::string> labels = {std::string(l10n_->cashRefund())};
  for (const ReturnParty& party : parties_) labels.push_back(party.name);
  return labels;
}

std::vector<std::string> ReturnFormModel::partyOptionSubtitles() const {
  std::vector<std::string> subtitles = {std::string(l10n_->recordAsCashTransaction())};
  for (const ReturnParty& party : parties_) subtitles.push_back(l10n_->vendorBalance(money(party.currentBalance)));
  return subtitles;
}

bool ReturnFormModel::partyOptionMatches(std::size_t option, std::string_view typed) const {
  if (option == 0) return containsIgnoringCase(l10n_->cashRefund(), typed);
  // Option 1 tests parties_[0]; an option past the end matches nothing.
  return option <= parties_.size() && containsIgnoringCase(parties_[option - 1].name, typed);
}

void ReturnFormModel::chooseParty(std::optional<std::size_t> option) {
  // No option, the cash entry and a place past the end all mean no party. Otherwise option 2
  // copies parties_[1], so the choice survives a later refill of the list.
  if (!option || *option == 0 || *option > parties_.size()) {
    party_.reset();
  } else {
    party_ = parties_[*option - 1];
  }
}

std::optional<std::size_t> ReturnFormModel::partyOptionIndex() const {
  if (!party_) return std::nullopt;
  for (std::size_t i = 0; i < parties_.size(); ++i) {
    // Compared by id because party_ is a copy and its place may have changed since. A party no
    // longer in the list gives none.
    if (parties_[i].id == party_->id) return i + 1;
  }
  return std::nullopt;
}

std::optional<StockFormSummary> ReturnFormModel::summary() const {
  if (!product_ || quantityText_.empty()) return std::nullopt;
  const double quantity = stockform::numberOrZero(quantityText_);
  // An unfinished or unreadable quantity shows no card.
  if (quantity <= 0) return std::nullopt;
  const double refund = stockform::numberOrZero(refundText_);
  const SummaryWords words = summaryWords();
  const std::string unit = " " + product_->unit;

  StockFormSummary summary;
  summary.heading = std::string(l10n_->returnSummary());
  summary.rows.push_back({std::string(l10n_->productNameLabel()), product_->name});
  if (party_) summary.rows.push_back({words.partyLabel, party_->name});
  summary.rows.push_back(
      {std::string(l10n_->returnQty()), (words.outgoing ? "-" : "+") + stockform::plainNumber(quantity) + unit});
  summary.rows.push_back({std::string(l10n_->refundAmount()), money(refund)});
  summary.rows.push_back(
      {std::string(l10n_->settlement()), settlesOnAccount() ? words.onAccount : std::string(l10n_->cashRefund())});
  // With 10 in stock and 3 returned, a purchase return shows 7 and a sales return 13.
  const double newStock = words.outgoing ? product_->currentStock - quantity : product_->currentStock + quantity;
  summary.closing = {std::string(l10n_->newStock()), stockform::twoDecimals(newStock) + unit};
  return summary;
}

std::optional<std::string> ReturnFormModel::quantityError(std::string_view text) const {
  return stockform::positiveNumberError(text, l10n_->requiredField(), l10n_->enterValidQuantity());
}

std::optional<std::string> ReturnFormModel::refundError(std::string_view text) const {
  // Unlike the quantity, the refund is held to the non-negative check, so a return without money
  // back can be entered.
  return stockform::nonNegativeNumberError(text, l10n_->requiredField(), l10n_->enterValidAmount());
}

}  // namespace quellix
