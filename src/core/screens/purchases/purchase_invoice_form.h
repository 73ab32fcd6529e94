#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/invoices/purchase_totals.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/payment_allocation.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/screens/purchases/purchase_form_numbers.h"
#include "core/screens/purchases/purchase_invoice_draft.h"
#include "core/screens/purchases/purchase_line_entry.h"

namespace quellix {

class PurchaseInvoiceDraftNotifier;

// Why a purchase invoice cannot be submitted yet; the first failing line is reported.
struct PurchaseSubmitRefusal {
  enum class Kind {
    enterAmountPaid,         // split with nothing paid now
    useCashForFullPayment,   // split paying the whole invoice
    noProductLine,           // no line has a product
    lineWithoutProduct,      // a line without a product carries a quantity or a cost
    enterQuantity,           // a product line's quantity is not above 0
    enterUnitCost,           // a product line's unit cost is not above 0
  };
  Kind kind;
  std::string productName;  // for enterQuantity and enterUnitCost
};

// What the submit hands to the invoice service.
struct PurchaseInvoiceSubmission {
  Invoice invoice;
  std::vector<InvoiceLine> lines;
  std::optional<std::vector<PaymentAllocation>> allocations;
};

// The purchase invoice form without widgets: the vendor, the lines as typed, the discount and the
// payment, the figures derived from them, the draft snapshot and what the submit builds.
// Only lines with a product count in the figures, so the stored totals always match the stored
// lines and the stock they bring in.
class PurchaseInvoiceForm {
 public:
  static constexpr const char* kCash = "cash";
  static constexpr const char* kCredit = "credit";
  static constexpr const char* kSplit = "split";

  explicit PurchaseInvoiceForm(DateTime now);

  static constexpr size_t kMaxProductOptions = 50;

  // The matches of a typed text in the books (name or SKU contains it, letter case ignored), at
  // most `limit`, in name order; and one product by its id.
  using ProductSearch = std::function<std::vector<Product>(const std::string& typed, size_t limit)>;
  using ProductById = std::function<std::optional<Product>(int64_t id)>;

  // The vendors and the first products have arrived: the form opens with one blank line.
  void setLists(std::vector<Product> products, std::vector<Vendor> vendors);
  // How the product pickers read the books as the person types, instead of holding the catalogue.
  // Without them the pickers search the products given to setLists.
  void setProductReaders(ProductSearch search, ProductById byId);
  bool isLoading() const { return loading_; }
  // Every product offered so far, in the order first met; a product keeps its place.
  const std::vector<Product>& products() const { return products_; }
  // The places in products() of the options for a typed text, at most kMaxProductOptions; an
  // empty text gives the first products by name. products() grows with the matches.
  std::vector<size_t> findProducts(const std::string& typed);
  const std::vector<Vendor>& vendors() const { return vendors_; }

  // --- Vendor and payment ---
  const std::optional<Vendor>& selectedVendor() const { return selectedVendor_; }
  // A vendor makes the purchase a credit one, none (or the cash-purchase entry) a cash one.
  void selectVendor(std::optional<Vendor> vendor);
  // After a vendor was added on the spot: the reloaded list, and the added vendor chosen (the first
  // of its name, else the last of the list), on credit.
  void vendorAdded(std::vector<Vendor> reloaded, const Vendor& added);
  const std::string& paymentMode() const { return paymentMode_; }
  void setPaymentMode(std::string mode) { paymentMode_ = std::move(mode); }
  const DateTime& invoiceDate() const { return invoiceDate_; }
  void setInvoiceDate(const DateTime& date) { invoiceDate_ = date; }

  std::string discountText;
  std::string notesText;
  std::string amountPaidText;

  // --- Lines ---
  const std::vector<PurchaseLineEntry>& lines() const { return lines_; }
  PurchaseLineEntry& line(size_t index) { return lines_.at(index); }
  void addLine();
  // Only while more than one line exists.
  bool removeLine(size_t index);
  // Fills the unit, the cost (when the product has one) and the tax rate (unless one was typed).
  void pickProduct(size_t index, std::optional<Product> product);
  // Converts the cost to the chosen unit when the product has a cost; the quantity stays.
  void changeUnit(size_t index, const std::string& unit);

  // --- Figures ---
  // In whole cents, exactly as the purchase will store and post them (PurchaseTotals): the lines
  // with a product, the discount spread over them, each taxed at its own rate.
  PurchaseTotals totals() const;
  double subtotal() const { return totals().subtotal; }
  double discount() const { return PurchaseFormNumbers::readOrZero(discountText); }
  double taxableAmount() const { return totals().taxableAmount; }
  double taxAmount() const { return totals().taxAmount; }
  double grandTotal() const { return totals().grandTotal; }
  double amountPaid() const { return PurchaseFormNumbers::readOrZero(amountPaidText); }
  // The split amount's own check; none outside split mode.
  std::optional<PurchaseSubmitRefusal::Kind> splitAmountIssue() const;

  // --- Drafts ---
  // Exactly when the snapshot would not be effectively empty.
  bool hasMeaningfulDraftContent() const;
  PurchaseInvoiceDraft buildDraftSnapshot(PurchaseInvoiceDraftNotifier& drafts) const;
  // Vendors are looked up in the loaded list and products by id; missing ones come back as none.
  void applyDraft(const PurchaseInvoiceDraft& draft);
  void resetToBlank(const DateTime& now);

  // --- Submit ---
  std::optional<PurchaseSubmitRefusal> checkSubmit() const;
  PurchaseInvoiceSubmission buildSubmission(const std::string& orgId, const std::string& invoiceNumber,
                                            const std::string& cashPurchaseName) const;

 private:
  size_t placeProduct(const Product& product);

  bool loading_ = true;
  std::vector<Product> products_;
  ProductSearch searchProducts_;
  ProductById productById_;
  std::vector<Vendor> vendors_;
  std::optional<Vendor> selectedVendor_;
  DateTime invoiceDate_;
  std::string paymentMode_ = kCash;
  std::vector<PurchaseLineEntry> lines_;
  uint64_t nextLineKey_ = 1;
};

}  // namespace quellix
