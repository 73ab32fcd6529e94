#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

#include "core/screens/reports/statement_models.h"

class QPrinter;
class QWidget;

namespace quellix {
class ReceiptLayout;
struct ReceiptFonts;
}  // namespace quellix

namespace quellix::app {

// One statement laid out for paper, through the receipts' layout and PDF writer: an A4 page
// (continued on more pages when long), saved as a PDF or printed from the same layout.
class StatementDocument {
 public:
  static StatementDocument of(const IncomeStatementModel& model, std::string currencyCode);
  static StatementDocument of(const BalanceSheetModel& model, std::string currencyCode);
  static StatementDocument of(const TrialBalanceModel& model, std::string currencyCode);

  // "Income_Statement_2025-03-01_to_2025-03-31", for the file and the print job.
  const QString& name() const { return name_; }
  // Throws quellix::Error when the PDF cannot be written.
  QByteArray pdfBytes() const;
  void printOn(QPrinter& printer) const;
  // Asks for the paper, then prints; a cancelled dialog prints nothing.
  void print(QWidget* parent) const;
  // Asks where to save, then writes the PDF; false when cancelled. Throws quellix::Error when the
  // file cannot be written.
  bool saveAs(QWidget* parent) const;

 private:
  using LayOut = std::function<void(ReceiptLayout&, const ReceiptFonts&)>;
  StatementDocument(QString name, std::string currencyCode, LayOut layOut)
      : name_(std::move(name)), currencyCode_(std::move(currencyCode)), layOut_(std::move(layOut)) {}

  QString name_;
  std::string currencyCode_;
  LayOut layOut_;
};

}  // namespace quellix::app
