#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screens/inventory/stock_form_model.h"

namespace quellix {

// A customer or vendor as a return form offers it.
struct ReturnParty {
  int64_t id = 0;
  std::string name;
  double currentBalance = 0;
};

// What the purchase return and the sales return forms share: one product returned in its base
// unit, an optional party (none is a cash refund), the refund, the settlement choice, the
// reference of the original invoice, the notes, and the summary card.
class ReturnFormModel : public StockFormModel {
 public:
  using StockFormModel::StockFormModel;

  // The reference and the notes as typed; both are sent trimmed, blanks as none.
  std::string invoiceReferenceText;
  std::string notesText;

  // Another product, by its place among the options.
  virtual void selectProduct(std::size_t index) = 0;
  const std::string& quantityText() const { return quantityText_; }
  // The user typed a quantity; the answer is a toast the form wants shown, if any.
  virtual std::optional<StockFormToast> editQuantity(std::string text) = 0;
  const std::string& refundText() const { return refundText_; }
  // The user typed a refund; it stands until the next recalculation.
  void editRefund(std::string text) { refundText_ = std::move(text); }

  // Party: the "Cash Refund" entry heads the options and stands for no party.
  std::vector<std::string> partyOptionLabels() const;
  std::vector<std::string> partyOptionSubtitles() const;
  bool partyOptionMatches(std::size_t option, std::string_view typed) const;
  void chooseParty(std::optional<std::size_t> option);
  const std::optional<ReturnParty>& selectedParty() const { return party_; }
  std::optional<std::size_t> partyOptionIndex() const;

  // Settlement on the party's account (true) or in cash; kept when the party changes.
  bool settleOnAccount() const { return settleOnAccount_; }
  void setSettleOnAccount(bool onAccount) { settleOnAccount_ = onAccount; }
  // Only with a party chosen does the choice count.
  bool settlesOnAccount() const { return settleOnAccount_ && party_.has_value(); }

  // The product card's line under the name.
  virtual std::string productCardLine() const = 0;
  std::optional<StockFormSummary> summary() const;

  std::optional<std::string> quantityError(std::string_view text) const;
  std::optional<std::string> refundError(std::string_view text) const;

 protected:
  ReturnFormModel(ProviderContainer& container, const AppLocalizations& l10n, bool settleOnAccount)
      : StockFormModel(container, l10n), settleOnAccount_(settleOnAccount) {}

  // How the two returns differ in their summary card.
  struct SummaryWords {
    std::string partyLabel;
    bool outgoing = false;  // goods leave stock (shown with "-") or come back ("+")
    std::string onAccount;  // the settlement row with the choice on the party's account
  };
  virtual SummaryWords summaryWords() const = 0;

  std::string quantityText_;
  std::string refundText_;
  std::vector<ReturnParty> parties_;
  std::optional<ReturnParty> party_;
  bool settleOnAccount_;
};

}  // namespace quellix
