#pragma once

#include <optional>

#include "app/parties/party_list_screen.h"

namespace quellix::app {

// The organisation's active vendors, with a search by name or phone. A row opens the vendor's
// history page; its pay button, drawn for roles that may make payments, records a payment.
class VendorScreen : public PartyListScreen<Vendor> {
  Q_OBJECT

 public:
  explicit VendorScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void showAddVendorDialog(std::optional<Vendor> existingVendor = std::nullopt) {
    showPartyDialog(std::move(existingVendor));
  }
  void showPaymentDialog(int row);
  void openHistory(int row);

 private:
  void openPartyHistory(int row) override { openHistory(row); }
  void payParty(int row) override { showPaymentDialog(row); }
};

}  // namespace quellix::app
