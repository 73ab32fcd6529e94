#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/organization.h"
#include "core/state/state.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class KitSpinner;

// The receipt of a recorded sale, shown as the pages the saved PDF will have (drawn by the same
// layout), with "Save PDF" (a save dialog, in the size chosen in the settings) and "Print Receipt"
// (the print dialog, on its paper). It changes nothing in the books.
class ReceiptPreviewScreen : public QWidget {
  Q_OBJECT

 public:
  ReceiptPreviewScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                       Invoice invoice, Organization organization, std::vector<InvoiceLine> items,
                       std::string businessName, QWidget* parent = nullptr);

  // Lays the screen over the whole window `context` sits in, as a page of its own, until its back
  // control is pressed.
  static ReceiptPreviewScreen* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                    const AppLocalizations& l10n, Invoice invoice, Organization organization,
                                    std::vector<InvoiceLine> items, std::string businessName);

  QToolButton* backButton() const { return back_; }
  QPushButton* savePdfButton() const { return save_; }
  QPushButton* printButton() const { return print_; }
  bool isSaving() const { return saving_; }
  // The receipt's pages as shown.
  const std::vector<QLabel*>& pageViews() const { return pageViews_; }
  const std::string& businessName() const { return businessName_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPages();
  void savePdf();
  void printReceipt();
  void setSaving(bool saving);
  void failed(const QString& text);

  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  Invoice invoice_;
  Organization organization_;
  std::vector<InvoiceLine> items_;
  std::string businessName_;
  bool saving_ = false;
  std::vector<Subscription> subscriptions_;

  QToolButton* back_;
  QVBoxLayout* pages_;
  std::vector<QLabel*> pageViews_;
  QPushButton* save_;
  KitSpinner* saveSpinner_;
  QPushButton* print_;
};

}  // namespace quellix::app
