/*
 * Keeps the typed texts and picked products of a purchase form and turns them into figures, drafts
 * and a submission. setLists ends the loading and adds the first line; edits then change the lines
 * and texts, and totals() works the figures out afresh at each call, so none can go stale. Lines
 * without a product are left out of the figures, the snapshot and the submission alike.
 * buildSubmission checks nothing itself, so checkSubmit has to come first. Between calls of
 * setLists the product list only grows, which keeps the places given out by findProducts valid.
 */
#include "core/screens/purchases/purchase_invoice_form.h"

#include <algorithm>

#include "core/screens/purchases/purchase_invoice_draft_notifier.h"
#include "core/util/case_fold.h"
#include "core/util/money.h"

namespace quellix {

namespace {

// Text that trims to nothing becomes none, so a stored note or batch number is either absent or
// has content.
std::optional<std::string> trimmedOrNone(const std::string& text) {
  std::string kept = PurchaseFormNumbers::trimmed(text);
  if (kept.empty()) return std::nullopt;
  return kept;
}

}  // namespace

PurchaseInvoiceForm::PurchaseInvoiceForm(DateTime now) : invoiceDate_(now) {}

void PurchaseInvoiceForm::setLists(std::vector<Product> products, std::vector<Vendor> vendors) {
  products_ = std::move(products);
  vendors_ = std::move(vendors);
  loading_ = false;
  addLine();
}

void PurchaseInvoiceForm::setProductReaders(ProductSearch search, ProductById byId) {
  searchProducts_ = std::move(search);
  productById_ = std::move(byId);
}

// Gives the product's place in products_, appending it only when its id is new. When the id is
// already listed, the copy held there stays, even if `product` carries other values.
size_t PurchaseInvoiceForm::placeProduct(const Product& product) {
  const auto found = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.id == product.id; });
  if (found != products_.end()) return static_cast<size_t>(found - products_.begin());
  products_.push_back(product);
  return products_.size() - 1;
}

std::vector<size_t> PurchaseInvoiceForm::findProducts(const std::string& typed) {
  std::vector<size_t> places;
  if (!searchProducts_) {
    // Used only without a search reader. The loop ends as soon as kMaxProductOptions places are
    // found, and an empty text matches each product in turn.
    for (size_t i = 0; i < products_.size() && places.size() < kMaxProductOptions; ++i) {
      if (typed.empty() || containsIgnoringCase(products_[i].name, typed) || containsIgnoringCase(products_[i].sku, typed))
        places.push_back(i);
    }
    return places;
  }
  std::vector<Product> matches;
  try {
    matches = searchProducts_(typed, kMaxProductOptions);
  } catch (const std::exception&) {
    return places;  // a failed read offers nothing; the next keystroke reads again
  }
  places.reserve(matches.size());
  // The places follow the order of the search, not that of products_. With ids 7, 8 and 9 listed,
  // matches 12 and 8 give places 3 and 1, because 12 is appended.
  for (const Product& match : matches) places.push_back(placeProduct(match));
  return places;
}

void PurchaseInvoiceForm::selectVendor(std::optional<Vendor> vendor) {
  // The cash-purchase entry of the picker is no vendor.
  if (vendor && vendor->id < 0) vendor.reset();
  // This replaces the mode chosen before, split included, so a split has to be set after the
  // vendor.
  paymentMode_ = vendor ? kCredit : kCash;
  selectedVendor_ = std::move(vendor);
}

void PurchaseInvoiceForm::vendorAdded(std::vector<Vendor> reloaded, const Vendor& added) {
  vendors_ = std::move(reloaded);
  // The vendor is taken from the reloaded list rather than from `added`, so the selection carries
  // the id and details the list holds.
  const auto same = std::find_if(vendors_.begin(), vendors_.end(), [&](const Vendor& v) { return v.name == added.name; });
  if (same != vendors_.end()) {
    selectedVendor_ = *same;
  } else if (!vendors_.empty()) {
    selectedVendor_ = vendors_.back();
  }
  paymentMode_ = kCredit;
}

void PurchaseInvoiceForm::addLine() {
  PurchaseLineEntry entry;
  // Keys only count up and are not given out again after removeLine, applyDraft or resetToBlank,
  // so a new line cannot be mistaken for a removed one.
  entry.key = nextLineKey_++;
  lines_.push_back(std::move(entry));
}

bool PurchaseInvoiceForm::removeLine(size_t index) {
  // An index past the end is refused here, since erasing there would be undefined behaviour.
  // Keeping the last line means the form still has a row to type in.
  if (lines_.size() <= 1 || index >= lines_.size()) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

void PurchaseInvoiceForm::pickProduct(size_t index, std::optional<Product> product) {
  PurchaseLineEntry& entry = lines_.at(index);
  entry.product = std::move(product);
  // Taking the product away leaves the unit and the typed texts as they are. If a quantity or cost
  // remains, checkSubmit refuses the line until it is dealt with.
  if (!entry.product) return;
  const Product& chosen = *entry.product;
  entry.unit = chosen.unit;
  if (chosen.costPrice > 0) entry.unitCostText = PurchaseFormNumbers::fixedText(chosen.costPrice, 2);
  // An empty text or exactly "0" counts as not typed. Other texts stay, so a rate entered by hand
  // survives the choice of a product.
  if (chosen.taxRate && *chosen.taxRate > 0 && (entry.taxRateText.empty() || entry.taxRateText == "0")) {
    entry.taxRateText = PurchaseFormNumbers::fixedText(*chosen.taxRate, 1);
  }
}

// Works the cost out from the product's cost price, not from the typed text, so switching back and
// forth adds up no rounding, but a cost typed by hand is replaced. A unit that is neither the base
// unit nor a secondary one with a factor leaves the cost text alone.
void PurchaseInvoiceForm::changeUnit(size_t index, const std::string& unit) {
  PurchaseLineEntry& entry = lines_.at(index);
  entry.unit = unit;
  if (!entry.product) return;
  const Product& product = *entry.product;
  if (product.secondaryUnit && unit == *product.secondaryUnit && product.conversionFactor) {
    if (product.costPrice > 0) {
      // The cost price is per base unit: at 5.00 with a factor of 12, the secondary unit costs
      // 60.00.
      entry.unitCostText = PurchaseFormNumbers::fixedText(product.costPrice * *product.conversionFactor, 2);
    }
  } else if (unit == product.unit && product.costPrice > 0) {
    entry.unitCostText = PurchaseFormNumbers::fixedText(product.costPrice, 2);
  }
}

PurchaseTotals PurchaseInvoiceForm::totals() const {
  std::vector<PurchaseLineAmounts> amounts;
  for (const PurchaseLineEntry& entry : lines_) {
    // Skipped lines get no entry, so the per-line figures are indexed by place among the product
    // lines. buildSubmission walks the lines with the same filter and order.
    if (entry.product) amounts.push_back({entry.quantity(), entry.unitCost(), entry.taxRate()});
  }
  return PurchaseTotals::of(amounts, discount());
}

std::optional<PurchaseSubmitRefusal::Kind> PurchaseInvoiceForm::splitAmountIssue() const {
  if (paymentMode_ != kSplit) return std::nullopt;
  // In whole cents, as the purchase posts them. Less than a cent paid pays nothing; less than a
  // cent left owes nothing.
  const double paid = amountPaid();
  // Amounts are turned into cents only after countable accepts them. A payment of 0.004 is above 0
  // yet comes to 0 cents, so it is refused as well.
  if (paid <= 0 || (money::countable(paid) && money::toCents(paid) <= 0)) {
    return PurchaseSubmitRefusal::Kind::enterAmountPaid;
  }
  const double total = grandTotal();
  // Without a countable total there is nothing to compare the payment with, so no issue is raised
  // here.
  if (!money::countable(total)) return std::nullopt;
  // Against a total of 100.00, paying 100.00 is refused and 99.99 passes, leaving one cent owed.
  if (!money::countable(paid) || money::toCents(paid) >= money::toCents(total)) {
    return PurchaseSubmitRefusal::Kind::useCashForFullPayment;
  }
  return std::nullopt;
}

// Looks at the same things the snapshot keeps. A quantity typed on a line without a product does
// not count, because buildDraftSnapshot drops that line; a payment mode other than cash counts by
// itself.
bool PurchaseInvoiceForm::hasMeaningfulDraftContent() const {
  const bool anyProduct = std::any_of(lines_.begin(), lines_.end(), [](const PurchaseLineEntry& e) { return e.product.has_value(); });
  return selectedVendor_.has_value() || anyProduct || discount() > PurchaseFormNumbers::kContentThreshold ||
         !PurchaseFormNumbers::trimmed(notesText).empty() || paymentMode_ != kCash ||
         amountPaid() > PurchaseFormNumbers::kContentThreshold;
}

PurchaseInvoiceDraft PurchaseInvoiceForm::buildDraftSnapshot(PurchaseInvoiceDraftNotifier& drafts) const {
  std::vector<PurchaseInvoiceLineDraft> lineDrafts;
  for (const PurchaseLineEntry& entry : lines_) {
    if (!entry.product) continue;
    PurchaseInvoiceLineDraft line;
    line.productId = entry.product->id;
    line.unit = entry.unit;
    line.quantity = entry.quantity();
    line.unitCost = entry.unitCost();
    line.taxRate = entry.taxRate();
    line.batchNumber = trimmedOrNone(entry.batchText);
    line.manufacturingDate = entry.manufacturingDate;
    line.expiryDate = entry.expiryDate;
    lineDrafts.push_back(std::move(line));
  }
  // The paid amount goes through read and can be none, while an unreadable discount has already
  // become 0.
  return drafts.createNewDraft(invoiceDate_, std::move(lineDrafts), trimmedOrNone(notesText),
                               PurchaseFormNumbers::read(amountPaidText), paymentMode_, discount(),
                               selectedVendor_ ? std::optional<int64_t>(selectedVendor_->id) : std::nullopt);
}

// Needs the lists loaded, since the vendor is looked up only in vendors_. The mode is set
// directly, because selectVendor would turn a drafted split into credit.
void PurchaseInvoiceForm::applyDraft(const PurchaseInvoiceDraft& draft) {
  discountText = draft.discount > 0 ? PurchaseFormNumbers::fixedText(draft.discount, 2) : std::string();
  notesText = draft.notes.value_or("");
  amountPaidText = draft.paidAmount && *draft.paidAmount > PurchaseFormNumbers::kContentThreshold
                       ? PurchaseFormNumbers::fixedText(*draft.paidAmount, 2)
                       : std::string();
  invoiceDate_ = draft.invoiceDate;
  paymentMode_ = draft.paymentMode;
  selectedVendor_.reset();
  if (draft.vendorId) {
    const auto found = std::find_if(vendors_.begin(), vendors_.end(), [&](const Vendor& v) { return v.id == *draft.vendorId; });
    if (found != vendors_.end()) selectedVendor_ = *found;
  }
  lines_.clear();
  // A draft can hold no lines, for example when only notes were typed; the form still needs one
  // row.
  if (draft.lines.empty()) {
    addLine();
    return;
  }
  for (const PurchaseInvoiceLineDraft& drafted : draft.lines) {
    addLine();
    PurchaseLineEntry& entry = lines_.back();
    const auto found = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.id == drafted.productId; });
    // The loaded products are tried first, and the reader is asked only for an id not among them.
    if (found != products_.end()) {
      entry.product = *found;
    } else if (productById_) {
      std::optional<Product> stored;
      try {
        stored = productById_(drafted.productId);
      } catch (const std::exception&) {
        // A failed read is treated like a missing product. The line keeps its quantity and cost,
        // so checkSubmit points it out instead of the line vanishing.
        stored.reset();
      }
      // A product since deactivated is no longer offered, as with the whole list.
      if (stored && stored->isActive) entry.product = products_[placeProduct(*stored)];
    }
    entry.unit = drafted.unit ? drafted.unit : (entry.product ? std::optional<std::string>(entry.product->unit) : std::nullopt);
    entry.quantityText = drafted.quantity > 0 ? PurchaseFormNumbers::plainText(drafted.quantity) : std::string();
    entry.unitCostText = drafted.unitCost > 0 ? PurchaseFormNumbers::fixedText(drafted.unitCost, 2) : std::string();
    entry.taxRateText = drafted.taxRate && *drafted.taxRate > PurchaseFormNumbers::kContentThreshold
                            ? PurchaseFormNumbers::plainText(*drafted.taxRate)
                            : std::string();
    entry.batchText = drafted.batchNumber.value_or("");
    entry.manufacturingDate = drafted.manufacturingDate;
    entry.expiryDate = drafted.expiryDate;
  }
}

// The vendors, products, readers and key counter stay, so the form can be used at once without
// another setLists.
void PurchaseInvoiceForm::resetToBlank(const DateTime& now) {
  discountText.clear();
  notesText.clear();
  amountPaidText.clear();
  selectedVendor_.reset();
  invoiceDate_ = now;
  paymentMode_ = kCash;
  lines_.clear();
  addLine();
}

std::optional<PurchaseSubmitRefusal> PurchaseInvoiceForm::checkSubmit() const {
  using Kind = PurchaseSubmitRefusal::Kind;
  // The split is checked before the lines, so a split with nothing paid is reported first even on
  // a form without products.
  if (const std::optional<Kind> split = splitAmountIssue()) return PurchaseSubmitRefusal{*split, {}};
  if (std::none_of(lines_.begin(), lines_.end(), [](const PurchaseLineEntry& e) { return e.product.has_value(); })) {
    return PurchaseSubmitRefusal{Kind::noProductLine, {}};
  }
  for (const PurchaseLineEntry& entry : lines_) {
    if (!entry.product) {
      // Its amounts would be dropped without a word; the user picks a product or removes the line.
      if (entry.holdsAmountWithoutProduct()) return PurchaseSubmitRefusal{Kind::lineWithoutProduct, {}};
      // A wholly blank line is allowed beside product lines and is simply not submitted.
      continue;
    }
    if (entry.quantity() <= 0) return PurchaseSubmitRefusal{Kind::enterQuantity, entry.product->name};
    if (entry.unitCost() <= 0) return PurchaseSubmitRefusal{Kind::enterUnitCost, entry.product->name};
  }
  return std::nullopt;
}

PurchaseInvoiceSubmission PurchaseInvoiceForm::buildSubmission(const std::string& orgId, const std::string& invoiceNumber,
                                                               const std::string& cashPurchaseName) const {
  PurchaseInvoiceSubmission submission;
  const PurchaseTotals figures = totals();
  size_t place = 0;  // the line's place among those with a product, as in the figures
  for (const PurchaseLineEntry& entry : lines_) {
    if (!entry.product) continue;
    const Product& product = *entry.product;
    const double quantity = entry.quantity();
    const double cost = entry.unitCost();
    InvoiceLine line;
    line.productId = product.id;
    line.productName = product.name;
    line.sku = product.sku;
    line.quantity = quantity;
    line.unit = product.unit;
    line.transactionUnit = entry.unit.value_or(product.unit);
    line.transactionQuantity = quantity;
    line.transactionUnitPrice = cost;
    line.rate = cost;
    line.discountAmount = 0;
    line.taxRate = entry.taxRate();
    line.taxAmount = figures.lineTaxes[place];
    // The sum is rounded again because adding two doubles can leave a stray fraction, as 0.1 + 0.2
    // gives slightly more than 0.3.
    line.lineTotal = money::roundToCents(figures.lineValues[place] + line.taxAmount);
    line.batchNumber = trimmedOrNone(entry.batchText);
    line.manufacturingDate = entry.manufacturingDate;
    line.expiryDate = entry.expiryDate;
    submission.lines.push_back(std::move(line));
    // Advances only for product lines: with a product, a blank line and another product, the two
    // submitted lines use places 0 and 1.
    ++place;
  }

  Invoice& invoice = submission.invoice;
  invoice.orgId = orgId;
  invoice.invoiceNumber = invoiceNumber;
  invoice.type = InvoiceType::purchase;
  invoice.status = InvoiceStatus::confirmed;
  // Without a vendor the party is id 0 of type "none", and only the given name describes it.
  invoice.partyId = selectedVendor_ ? selectedVendor_->id : 0;
  invoice.partyType = selectedVendor_ ? "vendor" : "none";
  invoice.partyName = selectedVendor_ ? selectedVendor_->name : cashPurchaseName;
  invoice.date = invoiceDate_;
  invoice.subtotal = figures.subtotal;
  invoice.discountAmount = figures.discount;
  invoice.taxableAmount = figures.taxableAmount;
  invoice.taxAmount = figures.taxAmount;
  invoice.grandTotal = figures.grandTotal;
  invoice.notes = trimmedOrNone(notesText);

  // What is paid now is in cents too, so the payment and what stays owed add up to the total.
  const double total = invoice.grandTotal;
  // Credit leaves the allocations as none, since no money moves now.
  if (paymentMode_ == kCredit) {
    invoice.paidAmount = 0;
    invoice.balanceDue = total;
    invoice.paymentMethod = PaymentMethod::credit;
  } else if (paymentMode_ == kSplit) {
    const double paid = money::roundToCents(amountPaid());
    invoice.paidAmount = paid;
    // With a total of 100.00 and 40.00 paid, 60.00 stays due and the single cash allocation is
    // 40.00; the owed part gets no allocation.
    invoice.balanceDue = money::roundToCents(total - paid);
    invoice.paymentMethod = PaymentMethod::split;
    if (paid > 0) submission.allocations = std::vector<PaymentAllocation>{{PaymentMethod::cash, paid, std::nullopt}};
  } else {
    // Every mode text other than credit and split ends here and is stored as cash paid in full.
    invoice.paidAmount = total;
    invoice.balanceDue = 0;
    invoice.paymentMethod = PaymentMethod::cash;
    submission.allocations = std::vector<PaymentAllocation>{{PaymentMethod::cash, total, std::nullopt}};
  }
  return submission;
}

}  // namespace quellix
