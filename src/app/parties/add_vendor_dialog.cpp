#include "app/parties/add_vendor_dialog.h"

#include <memory>

#include "app/parties/party_form_dialog.h"
#include "core/inventory/party_list_providers.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

QuellDialogOverlay* AddVendorDialog::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                          const AppLocalizations&, std::function<void(std::optional<Vendor>)> done,
                                          std::optional<Vendor> existing) {
  auto vendor = std::make_shared<std::optional<Vendor>>(std::move(existing));
  const bool editing = vendor->has_value();
  PartyFormDialogSpec spec;
  spec.objectPrefix = QStringLiteral("vendor");
  spec.title = editing ? QStringLiteral("Edit Vendor") : QStringLiteral("Add New Vendor");
  spec.nameLabel = QStringLiteral("Vendor Name *");
  spec.nameIcon = QStringLiteral("store");
  spec.openingHint = QStringLiteral("Positive = You Owe Them, Negative = They Owe You");
  spec.openingNote = QStringLiteral("Leave empty if zero. Positive means you created a Liability (Payable).");
  spec.saveLabel = editing ? QStringLiteral("Update Vendor") : QStringLiteral("Save Vendor");
  spec.editing = editing;
  if (editing) {
    const Vendor& shown = **vendor;
    spec.initial = {shown.name, shown.phone.value_or(""), shown.email.value_or(""), shown.address.value_or(""), {}};
  }
  spec.save = [&container, vendor](const PartyFormInput& input) -> std::optional<QString> {
    Vendor changed;
    if (vendor->has_value()) {
      changed = **vendor;
      PartyForm::applyEdits(changed, input);
    } else {
      const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
      // Nothing may be written without the organisation it would belong to.
      if (!orgId) return QStringLiteral("Error: Organization not found");
      changed = PartyForm::newVendor(*orgId, input);
    }
    try {
      auto service = container.read(vendorServiceProvider);
      if (vendor->has_value()) {
        service->updateVendor(changed);
      } else {
        service->createVendor(changed);
      }
    } catch (...) {
      return QStringLiteral("Error: ") +
             QString::fromStdString(PartyInvoiceVoids::failureText(std::current_exception()));
    }
    *vendor = changed;
    container.invalidate(vendorListProvider);
    container.invalidate(vendorByIdProvider);
    return std::nullopt;
  };
  spec.done = [vendor, done = std::move(done)](bool stored) {
    if (done) done(stored ? *vendor : std::nullopt);
  };
  return openPartyFormDialog(context, theme, std::move(spec));
}

}  // namespace quellix::app
