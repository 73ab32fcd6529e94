#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/purchases/purchase_line_card.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/purchases/purchase_invoice_form.h"
#include "core/state/state.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace quellix {
class AppLocalizations;
class AppRouter;
}  // namespace quellix

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDialogOverlay;
class SearchableDropdown;
class TabSelectionController;

// Records one purchase, from a vendor or for cash, as a multi-line invoice. The form's rules live
// in PurchaseInvoiceForm; this view shows the form and feeds every edit back into it. The form can
// be parked as a held draft and brought back (the drafts outlive the page).
class PurchaseInvoiceScreen : public QWidget {
  Q_OBJECT

 public:
  PurchaseInvoiceScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~PurchaseInvoiceScreen() override;

  const PurchaseInvoiceForm& form() const { return form_; }
  bool isSaving() const { return saving_; }

  // The actions of the page's buttons, for the buttons and for tests.
  void submit();
  void holdCurrentDraft();
  QuellDialogOverlay* showHeldDraftsDialog();
  void addVendorInline();

  QWidget* loadingView() const { return loading_; }
  QToolButton* holdButton() const { return hold_; }
  QToolButton* recallButton() const { return recall_; }
  QPushButton* dateButton() const { return date_; }
  SearchableDropdown* vendorPicker() const { return vendor_; }
  QToolButton* addVendorButton() const { return addVendor_; }
  CustomButton* addItemButton() const { return addItem_; }
  std::vector<PurchaseLineCard*> lineCards() const;
  CustomTextField* discountField() const { return discount_; }
  QLabel* subtotalLabel() const { return subtotal_; }
  QLabel* taxLabel() const { return taxValue_; }
  QWidget* taxRow() const { return taxRow_; }
  QLabel* grandTotalLabel() const { return grandTotal_; }
  TabSelectionController* paymentTabs() const { return paymentTabs_; }
  QLabel* paymentNote() const { return noteText_; }
  CustomTextField* amountPaidField() const { return amountPaid_; }
  QLabel* remainingLabel() const { return remaining_; }
  QPlainTextEdit* notesField() const { return notes_; }
  CustomButton* createButton() const { return create_; }

 signals:
  // The page closed itself after a saved invoice, with the result true.
  void finished(bool result);

 private:
  void buildPage();
  QWidget* buildHelpCard();
  QWidget* buildDateVendorCard();
  QWidget* buildLinesSection();
  QWidget* buildTotalsCard();
  QWidget* buildPaymentCard();
  QWidget* buildNotesCard();
  void rebuildVendorPicker();
  void setSaving(bool saving);

  void loadData();
  void refresh();
  void refreshLines();
  void refreshPayment();
  void pickInvoiceDate();
  void pickLineDate(uint64_t lineKey, bool expiry);
  std::optional<size_t> lineIndex(uint64_t key) const;
  void applyDraft(const PurchaseInvoiceDraft& draft);
  void resetFormToBlank();
  void closePage();
  QString money(double amount) const;

  ProviderContainer& container_;
  AppRouter* router_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  PurchaseInvoiceForm form_;
  bool saving_ = false;
  bool loadStarted_ = false;
  std::vector<Subscription> subscriptions_;
  Subscription waitForOrganization_;

  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  QToolButton* recall_ = nullptr;
  QToolButton* hold_ = nullptr;
  QPushButton* date_ = nullptr;
  QHBoxLayout* vendorRow_ = nullptr;
  SearchableDropdown* vendor_ = nullptr;
  QToolButton* addVendor_ = nullptr;
  CustomButton* addItem_ = nullptr;
  QVBoxLayout* lines_ = nullptr;
  std::map<uint64_t, PurchaseLineCard*> lineCards_;
  PurchaseProductChoices productChoices_;
  QLabel* subtotal_ = nullptr;
  CustomTextField* discount_ = nullptr;
  QLabel* discountShown_ = nullptr;
  QWidget* taxRow_ = nullptr;
  QLabel* taxValue_ = nullptr;
  QLabel* grandTotal_ = nullptr;
  TabSelectionController* paymentTabs_ = nullptr;
  QWidget* note_ = nullptr;
  QLabel* noteIcon_ = nullptr;
  QLabel* noteText_ = nullptr;
  QWidget* split_ = nullptr;
  QLabel* remaining_ = nullptr;
  CustomTextField* amountPaid_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QHBoxLayout* bottom_ = nullptr;
  CustomButton* create_ = nullptr;
};

}  // namespace quellix::app
