#include "core/screens/purchases/purchase_invoice_draft_notifier.h"

#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/uuid.h"

namespace quellix {

PurchaseInvoiceDraftState PurchaseInvoiceDraftNotifier::build(Ref& ref) {
  // The service announces only the opening of another user's database (or of nobody's); the
  // drafts of the previous books must not be offered over the new ones.
  ref.watch(localStorageServiceProvider);
  return {};
}

PurchaseInvoiceDraft PurchaseInvoiceDraftNotifier::createNewDraft(const DateTime& invoiceDate,
                                                                  std::vector<PurchaseInvoiceLineDraft> lines,
                                                                  std::optional<std::string> notes,
                                                                  std::optional<double> paidAmount,
                                                                  std::string paymentMode, double discount,
                                                                  std::optional<int64_t> vendorId) {
  PurchaseInvoiceDraft draft;
  draft.id = uuidV4();
  draft.createdAt = ref().read(clockProvider)->now().toLocal();
  draft.vendorId = vendorId;
  draft.invoiceDate = invoiceDate;
  draft.paymentMode = std::move(paymentMode);
  draft.paidAmount = paidAmount;
  draft.discount = discount;
  draft.notes = std::move(notes);
  draft.lines = std::move(lines);
  return draft;
}

void PurchaseInvoiceDraftNotifier::setActiveDraft(PurchaseInvoiceDraft draft) {
  setState(state().copyWith(std::move(draft)));
}

void PurchaseInvoiceDraftNotifier::holdActiveDraft() {
  const PurchaseInvoiceDraftState& current = state();
  if (!current.activeDraft || current.activeDraft->isEffectivelyEmpty()) return;
  std::vector<PurchaseInvoiceDraft> held = current.heldDrafts;
  held.push_back(*current.activeDraft);
  setState(current.copyWith(std::nullopt, true, std::move(held)));
}

void PurchaseInvoiceDraftNotifier::holdDraft(PurchaseInvoiceDraft draft) {
  setActiveDraft(std::move(draft));
  holdActiveDraft();
}

void PurchaseInvoiceDraftNotifier::restoreHeldDraft(size_t index, const PurchaseInvoiceDraft& currentDraft) {
  const PurchaseInvoiceDraftState& current = state();
  if (index >= current.heldDrafts.size()) return;
  std::vector<PurchaseInvoiceDraft> held = current.heldDrafts;
  PurchaseInvoiceDraft restored = std::move(held[index]);
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
  if (!currentDraft.isEffectivelyEmpty()) held.push_back(currentDraft);
  setState(current.copyWith(std::move(restored), false, std::move(held)));
}

void PurchaseInvoiceDraftNotifier::discardHeldDraft(size_t index) {
  const PurchaseInvoiceDraftState& current = state();
  if (index >= current.heldDrafts.size()) return;
  std::vector<PurchaseInvoiceDraft> held = current.heldDrafts;
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
  setState(current.copyWith(std::nullopt, false, std::move(held)));
}

void PurchaseInvoiceDraftNotifier::clearActiveDraft() { setState(state().copyWith(std::nullopt, true)); }

}  // namespace quellix
