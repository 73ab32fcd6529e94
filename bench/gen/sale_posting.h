#pragma once

#include <vector>

#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/payment_allocation.h"

namespace quellix::gen {

class BookServices;

// Stores a checked-out sale the way the point of sale does: stock drawn first, then the invoice,
// its "INV-" and "COGS-" entries, the reduced batches, each product's stock and value with its
// sale stock entry, and the customer's balance, in one write transaction. Lines are in base units.
void postSale(BookServices& books, Invoice& invoice, const std::vector<InvoiceLine>& lines,
              const std::vector<PaymentAllocation>& allocations);

}  // namespace quellix::gen
