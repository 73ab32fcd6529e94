/*
 * Generates receipt PDFs and page images from one sample sale and checks page size, page count,
 * wording, fonts and title. Most tests build the bytes with the receipt service, save them in a
 * temporary directory and read the file back by running pdfinfo, pdftotext or pdffonts as separate
 * processes. Printing is checked through a QPrinter that writes a PDF, and the on-screen pages
 * through their pixels. The sale is varied per test: currency, tax, payment, business name and
 * number of lines. The whole run is skipped where pdfinfo is not installed.
 */
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/receipts/receipt_service_provider.h"
#include "core/formatting/org_date_formatters.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/organization.h"

namespace quellix::app {
namespace {

// The currency code is passed on exactly as given, so tests can hand in spellings such as " usd"
// or "inr" and check that the receipt treats them like the plain code.
Organization shop(const std::string& currency) {
  Organization org;
  org.orgId = "org-1";
  org.name = "Himal Grocery";
  org.address = "Baneshwor, Kathmandu";
  org.phone = "01-4470000";
  org.currency = currency;
  return org;
}

// The line total follows from the other two figures, so 2.5 at 10 gives the 25.00 that
// blocksAndNumbers looks for.
InvoiceLine line(const std::string& name, double quantity, double rate, std::optional<std::string> sku = {}) {
  InvoiceLine l;
  l.productName = name;
  l.sku = std::move(sku);
  l.quantity = quantity;
  l.rate = rate;
  l.lineTotal = quantity * rate;
  return l;
}

// A cash sale of five lines to a customer, with tax and a discount.
Invoice fiveLineSale() {
  Invoice invoice;
  invoice.invoiceNumber = "INV-0042";
  invoice.partyName = "Ramesh Shrestha";
  invoice.date = DateTime::local(2025, 3, 10, 14, 30);
  invoice.items = {line("Basmati Rice 5kg", 2, 850, "RICE-5"), line("Sunflower Oil 1L", 2.5, 10),
                   line("Red Lentils 1kg", 3, 160), line("Tea Leaves 500g", 1, 420), line("Sugar 1kg", 4, 110)};
  // The totals are set by hand, not summed: the lines come to 1700 + 25 + 480 + 420 + 440 = 3065,
  // while the grand total is 1234.5 - 50 + 13 = 1197.5. The tests therefore see the invoice's
  // stored figures on the receipt, not ones added up again from the lines.
  invoice.subtotal = 1234.5;
  invoice.discountAmount = 50;
  invoice.taxRate = 13;
  invoice.taxAmount = 13;
  invoice.grandTotal = 1197.5;
  invoice.paidAmount = 1197.5;
  invoice.paymentMethod = PaymentMethod::cash;
  return invoice;
}

}  // namespace

// Builds receipts and reads them back with the poppler tools, as a customer's PDF viewer would.
class ReceiptPdfTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<AppLocalizations> english_ = lookupAppLocalizations("en");
  // Members are initialised in the order they are declared, and service_ is read out of this
  // container, so the container has to stay above it.
  ProviderContainer container_;
  const ReceiptService& service_ = *container_.read(receiptServiceProvider);

  QByteArray receipt(const Invoice& invoice, const Organization& org, ReceiptPrinterSize size,
                     std::optional<std::string> businessName = "Himal Grocery & Sons") const {
    return service_.generateReceiptPdfBytes(OrgDateFormatters(), invoice, invoice.items, *english_, org,
                                            receiptPageFormat(size), businessName);
  }

  // Returns the path of the written file, or an empty string when the file can't be opened or is
  // written short. With QUELLIX_SCREENSHOT_DIR set, a copy is also left there under the same name,
  // since the temporary directory disappears with the test object.
  QString save(const QByteArray& pdf, const QString& name) const {
    const QString path = dir_.filePath(name + QStringLiteral(".pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    // Closing flushes the buffered bytes, so the copy below and the tools that read the path find
    // the whole PDF.
    file.close();
    const QByteArray screenshots = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(screenshots));
      const QString copy = QString::fromLocal8Bit(screenshots) + QStringLiteral("/") + name + QStringLiteral(".pdf");
      // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
      QFile::remove(copy);
      QFile::copy(path, copy);
    }
    return path;
  }

  // Returns what the tool printed, or an empty string when it can't be started, runs longer than
  // 30 seconds or exits with an error. A failed tool thus shows up as missing text in the checks
  // that expect some.
  static QString run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // pdfinfo prints one "Name: value" per line, and the multiline option lets ^ and $ match at each
  // of them. The field name goes into the pattern unescaped, so it must hold no characters special
  // to regular expressions. A field that is not there gives an empty string.
  static QString info(const QString& path, const QString& field) {
    const QRegularExpression re(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
  }

  // "Page size: 226.772 x 469 pts" read as points.
  static QSizeF pageSize(const QString& path) {
    // Split at the spaces, the value has the width at 0, the "x" at 1 and the height at 2. With
    // fewer parts the result is an invalid size of -1 by -1, which fails the comparisons.
    const QStringList parts = info(path, QStringLiteral("Page size")).split(QLatin1Char(' '));
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
  }

  // The words in reading order, one space apart: a narrow roll wraps a long name over lines.
  static QString text(const QString& path) {
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // A skip raised in initTestCase skips all the tests of the class, so none of them has to look
    // for the tools again.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QSKIP("poppler-utils is not installed (scripts/deps installs it)");
  }

  void pageSizes_data() {
    QTest::addColumn<ReceiptPrinterSize>("size");
    QTest::addColumn<QString>("name");
    // Sizes are in PDF points, 72 to the inch: 80 mm is 80 / 25.4 * 72 = 226.77. The 58 mm row
    // expects 161.57, which is 57 mm, and its file is named to match. A4's 210 by 297 mm gives
    // 595.28 by 841.89.
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");  // 0 for a roll, whose page is as long as the receipt
    QTest::newRow("80 mm roll") << ReceiptPrinterSize::thermal80mm << "receipt_80mm" << 226.77 << 0.0;
    QTest::newRow("58 mm roll") << ReceiptPrinterSize::thermal58mm << "receipt_57mm" << 161.57 << 0.0;
    QTest::newRow("A4") << ReceiptPrinterSize::a4 << "receipt_a4" << 595.28 << 841.89;
  }

  void pageSizes() {
    QFETCH(ReceiptPrinterSize, size);
    QFETCH(QString, name);
    QFETCH(double, width);
    QFETCH(double, height);
    const QString path = save(receipt(fiveLineSale(), shop("NPR"), size), name);
    QVERIFY(!path.isEmpty());
    const QSizeF page = pageSize(path);
    QVERIFY2(std::abs(page.width() - width) < 0.01, qPrintable(QString::number(page.width())));
    if (height > 0) QVERIFY2(std::abs(page.height() - height) < 0.01, qPrintable(QString::number(page.height())));
    else QVERIFY(page.height() > 300 && page.height() < 841);
    QCOMPARE(info(path, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString words = text(path);
    QVERIFY(words.contains(QStringLiteral("Powered by Quellix Ledger")));
    QVERIFY(words.contains(QStringLiteral("Himal Grocery & Sons")));
    QVERIFY(words.contains(QStringLiteral("Ramesh Shrestha")));
  }

  void blocksAndNumbers() {
    // The first half reads a fully paid sale in dollars, the second the same sale changed into a
    // partly paid one in yen. Looking for words that must be absent matters as much as for those
    // present, because whole blocks come and go with the figures.
    Invoice sale = fiveLineSale();
    const QString usd = text(save(receipt(sale, shop(" usd"), ReceiptPrinterSize::a4), QStringLiteral("usd")));
    // Line figures are printed without grouping, as in 1700.00, while the totals have it, as in
    // 1,234.50. The date is day first, and the discount carries a minus sign. The code " usd",
    // with its space and small letters, must still give two decimals.
    for (const char* expected : {"RECEIPT NO.", "INV-0042", "10/03/2025", "14:30", "BILLED TO", "1,234.50", "Tax (13.0%)",
                                 "-50.00", "1,197.50", "PAYMENT:", "CASH", "Thank you. Visit again.", "2.50", "10.00",
                                 "25.00", "1700.00", "SKU: RICE-5"})
      QVERIFY2(usd.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!usd.contains(QStringLiteral("$")));
    QVERIFY(!usd.contains(QStringLiteral("Balance Due")));
    // The three packs of lentils must print as a bare 3 between spaces, whereas the 2.5 litres of
    // oil print as 2.50.
    QVERIFY(usd.contains(QRegularExpression(QStringLiteral("\\s3\\s"))));  // a whole quantity has no decimals

    // A walk-in sale paid in part, without tax, in yen.
    sale.partyName = "Walk-in Customer";
    // With the tax amount at zero the tax line must vanish even though the rate is still 13.
    sale.taxAmount = 0;
    sale.subtotal = 1234;
    sale.grandTotal = 100;
    sale.paidAmount = 40;
    sale.balanceDue = 60;
    // A sale with no payment method is printed as UNKNOWN instead of leaving the place empty.
    sale.paymentMethod.reset();
    const QString jpy = text(save(receipt(sale, shop("JPY"), ReceiptPrinterSize::a4, "  "), QStringLiteral("jpy")));
    QVERIFY(!jpy.contains(QStringLiteral("BILLED TO")));
    QVERIFY(!jpy.contains(QStringLiteral("Tax")));
    QVERIFY(jpy.contains(QStringLiteral("Himal Grocery")));  // a blank business name leaves the organisation's
    // Yen has no decimals: the subtotal must read 1,234 with no point after it.
    QVERIFY(jpy.contains(QStringLiteral("1,234")) && !jpy.contains(QStringLiteral("1,234.")));
    for (const char* expected : {"Paid:", "40", "Balance Due:", "60", "UNKNOWN"})
      QVERIFY2(jpy.contains(QString::fromUtf8(expected)), expected);
  }

  void fontsFollowTheCurrency_data() {
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("devanagari");
    QTest::newRow("NPR in English") << "NPR" << true;
    // Small letters on purpose: the choice of font must not depend on how the code is written.
    QTest::newRow("INR") << "inr" << true;
    QTest::newRow("USD") << "USD" << false;
  }

  void fontsFollowTheCurrency() {
    QFETCH(QString, currency);
    QFETCH(bool, devanagari);
    // The rows share one file name. Each run truncates and rewrites the file before pdffonts reads
    // it, so the rows don't mix.
    const QString path = save(receipt(fiveLineSale(), shop(currency.toStdString()), ReceiptPrinterSize::thermal80mm),
                              QStringLiteral("fonts"));
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    // Comparing with the flag checks both directions: the face must be there for the rupee
    // currencies and absent for the dollar.
    QCOMPARE(fonts.contains(QStringLiteral("NotoSansDevanagari-Regular")), devanagari);
    QCOMPARE(fonts.contains(QStringLiteral("NotoSansDevanagari-Bold")), devanagari);
    // Latin letters the Devanagari faces lack come from Noto Sans in either case.
    QVERIFY(fonts.contains(QStringLiteral("NotoSans-Regular")));
    QVERIFY(!fonts.contains(QStringLiteral("Helvetica")));
    // Every font is embedded, so the receipt looks the same on any computer.
    for (const QString& row : fonts.split(QLatin1Char('\n')).mid(2)) {
      // The first two rows are pdffonts' column headings, dropped by mid(2), and the output's last
      // line break leaves an empty row that is passed over here.
      if (!row.trimmed().isEmpty()) QVERIFY2(row.contains(QStringLiteral(" yes ")), qPrintable(row));
    }
  }

  // A dollar shop with a Nepali interface keeps Noto Sans, and its Nepali labels are still
  // printed (the glyphs Noto Sans lacks come from a Devanagari face).
  void nepaliTextsPrintInADollarShop() {
    const auto nepali = lookupAppLocalizations("ne");
    const QString path = save(service_.generateReceiptPdfBytes(OrgDateFormatters(), fiveLineSale(), fiveLineSale().items,
                                                               *nepali, shop("USD"),
                                                               receiptPageFormat(ReceiptPrinterSize::thermal80mm)),
                              QStringLiteral("receipt_usd_nepali"));
    // Shaped Devanagari does not always read back letter for letter; the Latin part does.
    const QString words = text(path);
    QVERIFY(words.contains(QStringLiteral("Quellix Ledger")));
    // The English wording must be gone while the product name stays, which shows that the labels
    // came from the Nepali texts.
    QVERIFY(!words.contains(QStringLiteral("Powered by")));
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    QVERIFY(fonts.contains(QStringLiteral("NotoSans-Regular")));
    QVERIFY(fonts.contains(QStringLiteral("Devanagari")));
  }

  // Printing lays the receipt out for the dialog's paper and heads it like the saved receipt: with
  // the business name the sale resolved, else the organisation's name; with neither the receipt
  // starts at the address.
  void printingFollowsThePaperAndCarriesTheBusinessName() {
    Organization org = shop("NPR");
    // With the organisation's name blank, a heading can come from the business name alone, so the
    // two prints below differ in just that one argument.
    org.name = "";
    const auto print = [&](const QString& name, const std::optional<std::string>& businessName) {
      const QString path = dir_.filePath(name);
      QPrinter printer;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      // A5 is none of the receipt's own formats, so finding it in the file proves that the layout
      // took the printer's paper.
      printer.setPageSize(QPageSize(QPageSize::A5));
      service_.printReceiptOn(printer, OrgDateFormatters(), fiveLineSale(), fiveLineSale().items, *english_, org,
                              businessName);
      return path;
    };
    const QString named = print(QStringLiteral("printed.pdf"), std::string("Himal Grocery & Sons"));
    QVERIFY(info(named, QStringLiteral("Page size")).contains(QStringLiteral("A5")));
    QCOMPARE(info(named, QStringLiteral("Title")), QStringLiteral("Receipt_INV-0042"));
    // The text has to start with the name and go straight on to the address, with nothing in
    // between.
    QVERIFY2(text(named).startsWith(QStringLiteral("Himal Grocery & Sons Baneshwor, Kathmandu")),
             qPrintable(text(named).left(60)));
    QVERIFY(text(named).contains(QStringLiteral("Powered by Quellix Ledger")));

    const QString unnamed = print(QStringLiteral("printed_unnamed.pdf"), std::nullopt);
    QVERIFY2(text(unnamed).startsWith(QStringLiteral("Baneshwor, Kathmandu")), qPrintable(text(unnamed).left(40)));
  }

  // The screen shows the pages the PDF has: a roll is one page as long as the receipt, a long A4
  // receipt several sheets.
  void pagesForTheScreenFollowTheFormat() {
    Invoice sale = fiveLineSale();
    // The sale is captured by reference, so the lines added further down appear in the second call
    // without rebuilding the lambda.
    const auto pages = [&](ReceiptPrinterSize size, double scale) {
      return service_.renderReceiptPages(OrgDateFormatters(), sale, sale.items, *english_, shop("NPR"),
                                         receiptPageFormat(size), std::string("Himal Grocery"), scale);
    };
    const std::vector<QImage> roll = pages(ReceiptPrinterSize::thermal80mm, 2);
    QCOMPARE(roll.size(), size_t{1});
    QCOMPARE(roll[0].width(), 454);  // 226.77 points at 2 pixels each, rounded up
    // The same bounds as for the saved roll, 300 to 841 points, at 2 pixels to the point.
    QVERIFY(roll[0].height() > 600 && roll[0].height() < 1682);
    QCOMPARE(roll[0].pixelColor(0, 0), QColor(Qt::white));
    int inked = 0;  // the text and rules drawn in black and grey
    for (int y = 0; y < roll[0].height(); ++y) {
      // Counts pixels darker than mid-grey. A page that was sized but never painted would have
      // none and fail the check below.
      for (int x = 0; x < roll[0].width(); ++x) inked += qGray(roll[0].pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(inked > 2000, qPrintable(QString::number(inked)));
    for (int i = 1; i <= 60; ++i) sale.items.push_back(line("Item number " + std::to_string(i), 1, i));
    const std::vector<QImage> sheets = pages(ReceiptPrinterSize::a4, 1);
    QVERIFY(sheets.size() >= 2);
    // At one pixel to the point A4 is rounded up in both directions: 595.28 to 596 and 841.89 to
    // 842.
    QCOMPARE(sheets[1].size(), QSize(596, 842));
  }

  // Sixty lines on two kinds of paper: the roll stays one page and grows past the height of an A4
  // sheet, while A4 keeps its height and adds pages. The closing line of the receipt must survive
  // both.
  void aLongReceiptGrowsOnARollAndContinuesOnA4() {
    Invoice sale = fiveLineSale();
    sale.items.clear();
    for (int i = 1; i <= 60; ++i) sale.items.push_back(line("Item number " + std::to_string(i), 1, i));
    const QString roll = save(receipt(sale, shop("NPR"), ReceiptPrinterSize::thermal80mm), QStringLiteral("long_80mm"));
    QCOMPARE(info(roll, QStringLiteral("Pages")), QStringLiteral("1"));
    QVERIFY2(pageSize(roll).height() > 841.89, qPrintable(info(roll, QStringLiteral("Page size"))));
    QVERIFY(text(roll).contains(QStringLiteral("Powered by Quellix Ledger")));

    const QString a4 = save(receipt(sale, shop("NPR"), ReceiptPrinterSize::a4), QStringLiteral("long_a4"));
    QVERIFY(info(a4, QStringLiteral("Pages")).toInt() >= 2);
    QVERIFY(std::abs(pageSize(a4).height() - 841.89) < 0.01);
    const QString words = text(a4);
    // The space after the 1 keeps items 10 to 19 from matching. Together with item 60 this shows
    // that neither the first nor the last line was lost at a page break.
    QVERIFY(words.contains(QStringLiteral("Item number 1 ")));
    QVERIFY(words.contains(QStringLiteral("Item number 60")));
    QVERIFY(words.contains(QStringLiteral("Powered by Quellix Ledger")));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ReceiptPdfTest)
#include "receipt_pdf_test.moc"
