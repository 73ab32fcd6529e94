#pragma once

#include <optional>
#include <string>

#include "core/model/customer.h"
#include "core/model/vendor.h"

namespace quellix {

// What the customer and vendor forms hold, as typed.
struct PartyFormInput {
  std::string name;
  std::string phone;
  std::string email;
  std::string address;
  std::string openingBalance;  // shown only when adding
};

// The rules of the customer and vendor forms: the one check, and the record a save writes.
class PartyForm {
 public:
  // "Name is required" for an empty name or one of blanks only.
  static std::optional<std::string> nameError(const std::string& name);
  // Trimmed; none when nothing is left.
  static std::optional<std::string> optionalText(const std::string& text);
  // A typed amount, blanks around it ignored: none unless the whole text is one finite number.
  static std::optional<double> decimal(const std::string& text);
  // The opening balance in whole cents: 0 when the field is empty or holds no number that can be
  // counted in cents.
  static double openingBalance(const std::string& text);

  // A new active party of `orgId` from the form: trimmed texts, both balances the opening
  // balance, the rest left for the service.
  static Customer newCustomer(const std::string& orgId, const PartyFormInput& input);
  static Vendor newVendor(const std::string& orgId, const PartyFormInput& input);
  // Editing changes the name and the contact details only; balances stay as they are.
  static void applyEdits(Customer& customer, const PartyFormInput& input);
  static void applyEdits(Vendor& vendor, const PartyFormInput& input);
};

}  // namespace quellix
