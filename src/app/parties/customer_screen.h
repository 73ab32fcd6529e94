#pragma once

#include <optional>

#include "app/parties/party_list_screen.h"

namespace quellix::app {

// The organisation's active customers, with a search by name, e-mail or phone. A row opens the
// customer's purchase history as a dialog over the list.
class CustomerScreen : public PartyListScreen<Customer> {
  Q_OBJECT

 public:
  explicit CustomerScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void showAddCustomerDialog(std::optional<Customer> customer = std::nullopt) { showPartyDialog(std::move(customer)); }
  void showHistory(int row);

 private:
  void openPartyHistory(int row) override { showHistory(row); }
};

}  // namespace quellix::app
