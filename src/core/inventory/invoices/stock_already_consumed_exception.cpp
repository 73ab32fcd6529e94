#include "core/inventory/invoices/stock_already_consumed_exception.h"

#include <utility>

#include "core/util/number_text.h"

namespace quellix {

StockAlreadyConsumedException::StockAlreadyConsumedException(std::string invoiceNumber, double total, double consumed)
    : Error("StockAlreadyConsumedException: Invoice #" + invoiceNumber + " — " + shortestDoubleText(consumed) + " of " +
            shortestDoubleText(total) + " units already consumed in sales."),
      invoiceNumber_(std::move(invoiceNumber)),
      total_(total),
      consumed_(consumed) {}

}  // namespace quellix
