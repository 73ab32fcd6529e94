// The PDF of a 40-line sale receipt on the 80 mm roll and on A4: measuring, painting and
// writing the bytes, with the fonts already loaded (the first receipt of a run loads them).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/receipts/receipt_service.h"
#include "core/formatting/org_date_formatters.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/organization.h"

namespace {

using namespace quellix;

Invoice fortyLineSale() {
  Invoice invoice;
  invoice.invoiceNumber = "INV-0001";
  invoice.partyName = "Ramesh Shrestha";
  invoice.date = DateTime::local(2025, 3, 10, 14, 30);
  for (int i = 1; i <= 40; ++i) {
    InvoiceLine line;
    line.productName = "Product number " + std::to_string(i);
    line.sku = "SKU-" + std::to_string(i);
    line.quantity = i % 3 + 1;
    line.rate = 10.5 * i;
    line.lineTotal = line.quantity * line.rate;
    invoice.subtotal += line.lineTotal;
    invoice.items.push_back(line);
  }
  invoice.taxRate = 13;
  invoice.taxAmount = invoice.subtotal * 0.13;
  invoice.grandTotal = invoice.subtotal + invoice.taxAmount;
  invoice.paidAmount = invoice.grandTotal;
  invoice.paymentMethod = PaymentMethod::cash;
  return invoice;
}

void receiptPdf(benchmark::State& state, ReceiptPrinterSize size, const char* currency) {
  Organization org;
  org.name = "Himal Grocery";
  org.address = "Baneshwor, Kathmandu";
  org.phone = "01-4470000";
  org.currency = currency;
  const Invoice invoice = fortyLineSale();
  const auto messages = lookupAppLocalizations("en");
  const ReceiptService service;
  const OrgDateFormatters dates;
  for (auto _ : state) {
    QByteArray pdf = service.generateReceiptPdfBytes(dates, invoice, invoice.items, *messages, org,
                                                     receiptPageFormat(size), std::string("Himal Grocery"));
    benchmark::DoNotOptimize(pdf.data());
  }
  state.SetLabel(std::to_string(
      service.generateReceiptPdfBytes(dates, invoice, invoice.items, *messages, org, receiptPageFormat(size)).size()) +
                 " bytes");
}

// Rupees print in the Devanagari faces (with Noto Sans for the Latin letters they lack); dollars in Noto Sans alone.
BENCHMARK_CAPTURE(receiptPdf, fortyLinesOn80mmRollNpr, ReceiptPrinterSize::thermal80mm, "NPR")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receiptPdf, fortyLinesOnA4Npr, ReceiptPrinterSize::a4, "NPR")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receiptPdf, fortyLinesOn80mmRollUsd, ReceiptPrinterSize::thermal80mm, "USD")->Unit(benchmark::kMillisecond);

}  // namespace
