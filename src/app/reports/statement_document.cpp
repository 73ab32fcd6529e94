/*
 * Turns a statement model into a document that can be saved as a PDF or printed. Each factory
 * stores a name, a currency code and a closure that fills a layout; nothing is laid out until
 * output is asked for. Both outputs then run that closure against their own device at 72 units per
 * inch and paint the result page by page. The dialog methods only choose a target and hand over to
 * these two.
 */
#include "app/reports/statement_document.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <optional>

#include "app/kit/documents_folder.h"
#include "app/kit/qt_text.h"
#include "app/receipts/receipt_fonts.h"
#include "app/receipts/receipt_layout.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

constexpr double kStatementPageMargin = 40;  // points
using Align = ReceiptLayout::Align;
using Cell = ReceiptLayout::Cell;

// The font is taken by value, so resizing it leaves the shared receipt font as it was.
QFont sizedStatementFont(QFont font, double points) {
  font.setPointSizeF(points);
  return font;
}

// The last field is true for left-aligned cells only, so names and labels get it while amounts and
// centred headings do not.
Cell statementCell(const std::string& text, const QFont& font, Align align = Align::left, bool italic = false) {
  return Cell{qtText(text), font, QColor(Qt::black), align, italic, align == Align::left};
}

void headingOfStatement(ReceiptLayout& layout, const ReceiptFonts& fonts, const std::string& title,
                        const std::string& subtitle) {
  layout.text(statementCell(title, sizedStatementFont(fonts.bold, 16), Align::centre));
  layout.text(statementCell(subtitle, sizedStatementFont(fonts.regular, 10), Align::centre));
  layout.gap(16);
}

// The extra line follows the section's own lines in the same two columns, with its label in
// italics. The balance sheet uses it to show the net result inside equity.
void sectionOfStatement(ReceiptLayout& layout, const ReceiptFonts& fonts, const StatementSection& section,
                        const std::optional<std::pair<std::string, std::string>>& extraLine = std::nullopt) {
  const QFont body = sizedStatementFont(fonts.regular, 10);
  const QFont bold = sizedStatementFont(fonts.bold, 10);
  layout.text(statementCell(section.title, sizedStatementFont(fonts.bold, 12)));
  layout.gap(4);
  // An extra line counts as content: equity with no accounts but a net result shows that result
  // and not the empty text.
  if (section.lines.empty() && !extraLine) layout.text(statementCell(section.emptyText, body, Align::left, true));
  for (const StatementLineText& line : section.lines) {
    layout.columns({2, 1}, {{statementCell(line.name, body)}, {statementCell(line.amount, body, Align::right)}}, 2);
  }
  if (extraLine) {
    layout.columns({2, 1}, {{statementCell(extraLine->first, body, Align::left, true)},
                            {statementCell(extraLine->second, body, Align::right)}}, 2);
  }
  layout.rule();
  layout.columns({2, 1}, {{statementCell(section.totalLabel, bold)}, {statementCell(section.totalAmount, bold, Align::right)}});
  layout.gap(16);
}

// The result serves as suggested file name, PDF title and print job name alike.
QString fileNameOf(const std::string& text) {
  QString name = qtText(text);
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  return name;
}

}  // namespace

StatementDocument StatementDocument::of(const IncomeStatementModel& model, std::string currencyCode) {
  // Drops the 11 characters of "For period ", so "For period 2025-03-01 to 2025-03-31" adds only
  // the dates to the name. The prefix is not checked, and a line shorter than 11 characters makes
  // substr throw std::out_of_range.
  const QString name = fileNameOf(model.title + " " + model.periodLine.substr(std::string("For period ").size()));
  // The closure holds its own copy of the model, so the document may outlive the caller's and can
  // be laid out again for every save or print.
  return StatementDocument(name, std::move(currencyCode), [model](ReceiptLayout& layout, const ReceiptFonts& fonts) {
    headingOfStatement(layout, fonts, model.title, model.periodLine);
    sectionOfStatement(layout, fonts, model.revenue);
    sectionOfStatement(layout, fonts, model.expenses);
    const QFont net = sizedStatementFont(fonts.bold, 14);
    layout.pair(statementCell(model.netLabel, net), statementCell(model.netAmount, net, Align::right));
  });
}

StatementDocument StatementDocument::of(const BalanceSheetModel& model, std::string currencyCode) {
  const QString name = fileNameOf(model.title + " " + model.asOfLine);
  return StatementDocument(name, std::move(currencyCode), [model](ReceiptLayout& layout, const ReceiptFonts& fonts) {
    headingOfStatement(layout, fonts, model.title, model.asOfLine);
    // The warning is optional and stands above the sections; without one, neither its text nor its
    // gap is added.
    if (model.warning) {
      layout.text(statementCell(*model.warning, sizedStatementFont(fonts.bold, 10)));
      layout.gap(8);
    }
    sectionOfStatement(layout, fonts, model.assets);
    sectionOfStatement(layout, fonts, model.liabilities);
    sectionOfStatement(layout, fonts, model.equity, std::make_pair(model.netResultLabel, model.netResultAmount));
    const QFont bold = sizedStatementFont(fonts.bold, 11);
    layout.pair(statementCell(model.totalAssetsLabel, bold), statementCell(model.totalAssetsAmount, bold, Align::right));
    layout.pair(statementCell(model.totalLiabilitiesAndEquityLabel, bold),
                statementCell(model.totalLiabilitiesAndEquityAmount, bold, Align::right));
  });
}

StatementDocument StatementDocument::of(const TrialBalanceModel& model, std::string currencyCode) {
  const QString name = fileNameOf(model.title + " " + model.asOfLine);
  return StatementDocument(name, std::move(currencyCode), [model](ReceiptLayout& layout, const ReceiptFonts& fonts) {
    headingOfStatement(layout, fonts, model.title, model.asOfLine);
    const QFont body = sizedStatementFont(fonts.regular, 10);
    const QFont bold = sizedStatementFont(fonts.bold, 10);
    // Header, lines and total share these weights, which keeps the three columns aligned down the
    // page.
    const std::vector<double> weights = {3, 1, 1};
    layout.columns(weights, {{statementCell("Particulars", bold)},
                             {statementCell("Debit", bold, Align::right)},
                             {statementCell("Credit", bold, Align::right)}}, 2);
    layout.rule();
    // With no lines, the empty text stands between the two rules and the total row still follows.
    if (model.lines.empty()) layout.text(statementCell(model.emptyText, body, Align::left, true));
    for (const TrialBalanceLineText& line : model.lines) {
      layout.columns(weights, {{statementCell(line.name, body)},
                               {statementCell(line.debit, body, Align::right)},
                               {statementCell(line.credit, body, Align::right)}}, 2);
    }
    layout.rule();
    layout.columns(weights, {{statementCell("Total", bold)},
                             {statementCell(model.totalDebit, bold, Align::right)},
                             {statementCell(model.totalCredit, bold, Align::right)}});
  });
}

// Resolution and page size are set before the layout is built on the writer, since its width is
// worked out in points. The bytes are complete only after the painter has ended, which is when the
// PDF is finished into the buffer.
QByteArray StatementDocument::pdfBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);  // one unit of the painter is one point
  writer.setCreator(QStringLiteral("Quellix Ledger"));
  writer.setTitle(name_);
  writer.setPageSize(QPageSize(QPageSize::A4));
  // The writer adds no margin of its own; the 40 points come from the layout's width and the paint
  // position, and would otherwise be added twice.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
  // A4 is 595 by 842 points, so the text is 515 wide and the limit passed to paint below is 802.
  ReceiptLayout layout(writer, page.width() - 2 * kStatementPageMargin);
  layOut_(layout, ReceiptFonts::forCurrency(currencyCode_));
  QPainter painter;
  if (!painter.begin(&writer)) throw Error("The statement could not be written.");
  layout.paint(painter, kStatementPageMargin, kStatementPageMargin, page.height() - kStatementPageMargin,
               [&writer] { writer.newPage(); });
  // Ending the painter can fail as well, so its result is checked before the bytes are returned.
  if (!painter.end()) throw Error("The statement could not be written.");
  buffer.close();
  return bytes;
}

// The paper size is read back from the printer instead of assuming A4, so the text width follows
// the paper chosen in the dialog.
void StatementDocument::printOn(QPrinter& printer) const {
  printer.setDocName(name_);
  // This replaces the high resolution the printer was created with, so that one painter unit is
  // one point and matches the paper size in points below.
  printer.setResolution(72);
  // Puts the origin at the paper's corner and not at the printable area's, so the 40-point margin
  // is measured from the edge as in the PDF.
  printer.setFullPage(true);
  const QRectF paper = printer.pageLayout().fullRectPoints();
  ReceiptLayout layout(printer, paper.width() - 2 * kStatementPageMargin);
  layOut_(layout, ReceiptFonts::forCurrency(currencyCode_));
  QPainter painter;
  if (!painter.begin(&printer)) throw Error("The statement could not be printed.");
  layout.paint(painter, kStatementPageMargin, kStatementPageMargin, paper.height() - kStatementPageMargin,
               [&printer] { printer.newPage(); });
  painter.end();
}

void StatementDocument::print(QWidget* parent) const {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(name_);
  // Set before the dialog is created, so A4 portrait is the starting choice and the user can still
  // change it.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(name_);
  if (dialog.exec() != QDialog::Accepted) return;
  printOn(printer);
}

bool StatementDocument::saveAs(QWidget* parent) const {
  const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export PDF"),
                                                    QDir(documentsFolder()).filePath(name_ + QStringLiteral(".pdf")),
                                                    QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return false;
  // The PDF is made in memory before the target is opened, so a failure while laying it out or
  // painting it throws with an existing file untouched.
  const QByteArray bytes = pdfBytes();
  // Written beside the target and renamed into place, so a failed export leaves no half file.
  QSaveFile file(path);
  // The checks run in order and stop at the first failure. A short write counts as one, and
  // commit, which does the rename, is then never reached.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw Error("The PDF could not be saved: " + file.errorString().toStdString());
  }
  return true;
}

}  // namespace quellix::app
