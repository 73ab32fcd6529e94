#include "core/screens/parties/party_form.h"

#include <charconv>
#include <cmath>

#include "core/util/money.h"

namespace quellix {

namespace {

std::string trimmedPartyText(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

template <class Party>
void fillPartyFields(Party& party, const PartyFormInput& input) {
  party.name = trimmedPartyText(input.name);
  party.phone = PartyForm::optionalText(input.phone);
  party.email = PartyForm::optionalText(input.email);
  party.address = PartyForm::optionalText(input.address);
}

template <class Party>
Party newPartyOf(const std::string& orgId, const PartyFormInput& input) {
  Party party;
  party.orgId = orgId;
  fillPartyFields(party, input);
  party.openingBalance = PartyForm::openingBalance(input.openingBalance);
  party.currentBalance = party.openingBalance;
  party.isActive = true;
  return party;
}

}  // namespace

std::optional<std::string> PartyForm::nameError(const std::string& name) {
  if (trimmedPartyText(name).empty()) return std::string("Name is required");
  return std::nullopt;
}

std::optional<std::string> PartyForm::optionalText(const std::string& text) {
  std::string kept = trimmedPartyText(text);
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<double> PartyForm::decimal(const std::string& text) {
  std::string number = trimmedPartyText(text);
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  if (number.empty() || number.front() == '+') return std::nullopt;
  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // Half-read text ("12abc") is no number, and an infinite or undefined amount could never be
  // posted.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

double PartyForm::openingBalance(const std::string& text) {
  // In whole cents, as the opening entry posts it and the party's ledger holds it.
  const std::optional<double> value = decimal(text);
  return value && money::countable(*value) ? money::roundToCents(*value) : 0;
}

Customer PartyForm::newCustomer(const std::string& orgId, const PartyFormInput& input) {
  Customer customer = newPartyOf<Customer>(orgId, input);
  customer.creditLimit = 0;
  customer.paymentTermsDays = 0;
  return customer;
}

Vendor PartyForm::newVendor(const std::string& orgId, const PartyFormInput& input) {
  return newPartyOf<Vendor>(orgId, input);
}

void PartyForm::applyEdits(Customer& customer, const PartyFormInput& input) { fillPartyFields(customer, input); }

void PartyForm::applyEdits(Vendor& vendor, const PartyFormInput& input) { fillPartyFields(vendor, input); }

}  // namespace quellix
