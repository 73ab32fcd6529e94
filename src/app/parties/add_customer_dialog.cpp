#include "app/parties/add_customer_dialog.h"

#include <memory>

#include "app/parties/party_form_dialog.h"
#include "core/inventory/customer_service_provider.h"
#include "core/inventory/party_list_providers.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

QuellDialogOverlay* AddCustomerDialog::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                            const AppLocalizations&, std::function<void(std::optional<Customer>)> done,
                                            std::optional<Customer> existing) {
  auto customer = std::make_shared<std::optional<Customer>>(std::move(existing));
  const bool editing = customer->has_value();
  PartyFormDialogSpec spec;
  spec.objectPrefix = QStringLiteral("customer");
  spec.title = editing ? QStringLiteral("Edit Customer") : QStringLiteral("Add New Customer");
  spec.nameLabel = QStringLiteral("Customer Name *");
  spec.nameIcon = QStringLiteral("user");
  spec.openingHint = QStringLiteral("Positive = They Owe You, Negative = You Owe Them");
  spec.openingNote = QStringLiteral("Leave empty if zero");
  spec.saveLabel = QStringLiteral("Save Customer");
  spec.editing = editing;
  if (editing) {
    const Customer& shown = **customer;
    spec.initial = {shown.name, shown.phone.value_or(""), shown.email.value_or(""), shown.address.value_or(""), {}};
  }
  spec.save = [&container, customer](const PartyFormInput& input) -> std::optional<QString> {
    const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
    if (!orgId) return QStringLiteral("Error: Organization not found");
    Customer changed;
    if (customer->has_value()) {
      changed = **customer;
      PartyForm::applyEdits(changed, input);
    } else {
      changed = PartyForm::newCustomer(*orgId, input);
    }
    try {
      auto service = container.read(customerServiceProvider);
      // The service stores the customer, its ledger and its opening entry in one transaction, so
      // a failure leaves nothing behind and saving again cannot make a second customer.
      if (customer->has_value()) {
        service->updateCustomer(changed);
      } else {
        service->createCustomer(changed);
      }
    } catch (...) {
      return QStringLiteral("Error: ") +
             QString::fromStdString(PartyInvoiceVoids::failureText(std::current_exception()));
    }
    *customer = changed;
    container.invalidate(customerListProvider);
    return std::nullopt;
  };
  spec.done = [customer, done = std::move(done)](bool stored) {
    if (done) done(stored ? *customer : std::nullopt);
  };
  return openPartyFormDialog(context, theme, std::move(spec));
}

}  // namespace quellix::app
