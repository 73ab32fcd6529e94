/*
 * Decides whether a return may go on by comparing it with the stock movements booked under the
 * reference it names. Both public methods first find out whether the reference stands for a known
 * document, then add up what was moved and what was returned, and leave the verdict and its
 * wording to quantityRefusal. Movements carry a sign, so each method turns its sums positive
 * before passing them on. Nothing is written, and the answer reflects the database at the time of
 * the call.
 */
#include "core/screens/inventory/return_reference_guard.h"

#include "core/db/database.h"
#include "core/model/invoice.h"
#include "core/model/stock_entry.h"
#include "core/screens/inventory/stock_form_parts.h"

namespace quellix {

namespace {

// Stock quantities closer than this are equal.
constexpr double kGuardTolerance = 0.001;

// The signed sum of the product's movements of one kind under the reference.
double movedUnderReference(db::Database& database, const std::string& orgId, int64_t productId,
                           const std::string& reference, const char* referenceType) {
  // Stays 0 when nothing matches, which quantityRefusal takes as the product not being on the
  // document.
  double total = 0;
  for (const StockEntry& entry : database.collection<StockEntry>()
                                     .filter()
                                     .orgIdEqualTo(orgId)
                                     .productIdEqualTo(productId)
                                     .referenceIdEqualTo(reference)
                                     .referenceTypeEqualTo(referenceType)
                                     .findAll()) {
    total += entry.quantity;
  }
  return total;
}

std::optional<Invoice> invoiceNumbered(db::Database& database, const std::string& orgId, const std::string& number,
                                       InvoiceType type) {
  std::optional<Invoice> invoice =
      database.collection<Invoice>().filter().orgIdEqualTo(orgId).invoiceNumberEqualTo(number).findFirst();
  // When the invoice found is of another type it counts as no match, so a sales return is not held
  // to a purchase invoice.
  if (!invoice || invoice->type != type) return std::nullopt;
  return invoice;
}

std::string voidedSentence(const std::string& number) {
  return "Invoice " + number + " was voided; nothing can be returned against it.";
}

// `document` names what the reference stands for ("invoice 123"); `verb` what it did ("sold").
std::optional<std::string> quantityRefusal(const Product& product, const std::string& document, const char* verb,
                                           double quantity, double moved, double returned) {
  // This comes before the quantity test, so a product missing from the document gets its own
  // sentence instead of one about a quantity of 0.
  if (moved <= kGuardTolerance) return product.name + " is not on " + document + ".";
  // With 10 moved and 4 returned, 6 passes and 7 is refused. The tolerance lets a return of the
  // exact remainder through despite rounding in the sums.
  if (quantity <= moved - returned + kGuardTolerance) return std::nullopt;
  const std::string unit = " " + product.unit;
  std::string sentence = "Cannot return " + stockform::plainNumber(quantity) + unit + " of " + product.name +
                         " against " + document + ": it " + verb + " ";
  // The earlier returns are mentioned when there are some; otherwise the sentence gives just the
  // quantity moved.
  if (returned > kGuardTolerance) {
    sentence += stockform::plainNumber(moved) + unit + " and " + stockform::plainNumber(returned) + unit +
                " came back already.";
  } else {
    sentence += "only " + stockform::plainNumber(moved) + unit + ".";
  }
  return sentence;
}

}  // namespace

std::optional<std::string> ReturnReferenceGuard::salesReturnRefusal(const std::string& orgId, const Product& product,
                                                                    const std::optional<std::string>& reference,
                                                                    double quantity) const {
  if (!reference) return std::nullopt;
  const std::optional<Invoice> sale = invoiceNumbered(database_, orgId, *reference, InvoiceType::sale);
  // A reference that is no sale invoice is taken as free text and does not hold the return back.
  if (!sale) return std::nullopt;
  // Tested before the movements are summed, so a voided invoice is refused whatever the quantity.
  if (sale->status == InvoiceStatus::cancelled) return voidedSentence(*reference);
  // Sales are stored as negative movements, returns as positive ones.
  const double sold = -movedUnderReference(database_, orgId, product.id, *reference, "sale");
  // Already positive as stored, so it is not negated like the sales above.
  const double returned = movedUnderReference(database_, orgId, product.id, *reference, "sales_return");
  return quantityRefusal(product, "invoice " + *reference, "sold", quantity, sold, returned);
}

std::optional<std::string> ReturnReferenceGuard::purchaseReturnRefusal(const std::string& orgId, const Product& product,
                                                                       const std::optional<std::string>& reference,
                                                                       double quantity) const {
  if (!reference) return std::nullopt;
  const std::optional<Invoice> purchase = invoiceNumbered(database_, orgId, *reference, InvoiceType::purchase);
  // A missing invoice does not end the check here as it does for sales, because quick purchases
  // may have been booked under the reference alone.
  if (purchase && purchase->status == InvoiceStatus::cancelled) return voidedSentence(*reference);
  const double bought = movedUnderReference(database_, orgId, product.id, *reference, "purchase");
  // A purchase of this product under the reference already proves it known, so the extra query is
  // left out. The query has no product filter: if the reference was used for other products, this
  // one is refused as not being on it.
  if (!purchase && bought <= kGuardTolerance) {
    // Without an invoice the reference counts only when quick purchases were booked under it.
    const bool known = database_.collection<StockEntry>()
                           .filter()
                           .orgIdEqualTo(orgId)
                           .referenceIdEqualTo(*reference)
                           .referenceTypeEqualTo("purchase")
                           .findFirst()
                           .has_value();
    if (!known) return std::nullopt;
  }
  // Purchase returns are stored as negative movements. Without the minus, 10 bought and 4 returned
  // would allow 14 instead of 6.
  const double returned = -movedUnderReference(database_, orgId, product.id, *reference, "purchase_return");
  const std::string document = (purchase ? "invoice " : "reference ") + *reference;
  return quantityRefusal(product, document, "bought", quantity, bought, returned);
}

}  // namespace quellix
