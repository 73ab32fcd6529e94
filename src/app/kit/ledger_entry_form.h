#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QFrame;
class QLabel;
class QScrollArea;
class QBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace quellix {
class AppLocalizations;
class AppRouter;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class CustomButton;

// What the forms that post one entry to the books (an expense, a voucher) share: the state the
// organisation puts the page in, the date the entry is dated (the time of day the form was opened
// at until a date is picked), the save button, and the save itself: who may save, the entry
// written, the statements refreshed, and back to where the user came from.
class LedgerEntryForm : public QWidget {
  Q_OBJECT

 public:
  // The texts (and the save button's icon) of one kind of form, fixed when it is built; the
  // expense form takes them from the catalogue, the voucher form keeps its fixed English ones.
  struct Texts {
    QString noOrganization;
    QString saveLabel;
    QIcon saveIcon;
    QString saveName;  // the save button's object name
    QString dateBoxName;
    std::string notLoggedIn;
    std::string organizationMissing;
    QString failurePrefix;  // before a failure's text in the error toast
    QString saved;
  };

  // One ledger picker's place on a form: the ledgers it offers, the one chosen (the same choice as
  // long as the id is, so it survives a refresh of the list) and what stands in the place.
  struct LedgerSlot {
    std::vector<Ledger> choices;
    std::optional<Ledger> chosen;
    QVBoxLayout* holder = nullptr;
    QWidget* slot = nullptr;
  };

  ~LedgerEntryForm() override;

  QLabel* dateLabel() const { return dateText_; }
  CustomButton* saveButton() const { return save_; }
  QLabel* stateLabel() const { return stateText_; }

  void save();

 protected:
  LedgerEntryForm(ProviderContainer& container, AppRouter* router, const ThemeData& theme, const AppLocalizations& l10n,
                  Texts texts, QWidget* parent = nullptr);

  // The checks made before saving, each with its own message; false stops the save.
  virtual bool readyToSave() = 0;
  // Writes the entry through its service.
  virtual void write(const std::string& orgId) = 0;
  // Refreshes the ledger lists this kind of entry moves, after the dashboard and the journal and
  // before the statements.
  virtual void refreshLedgers() = 0;

  // Puts the built form on the page, scrolling, and shows it once the organisation is there.
  void showForm(QWidget* form);
  // The outlined box that shows the date and opens the date picker when tapped.
  QFrame* dateBox();
  void pickDate();
  // A check refused the save: its field, with the message under it, comes into view (the save
  // button stands at the foot of a form taller than the page) and `focus` takes the cursor.
  void showRefusedField(QWidget* field, QWidget* focus);
  const DateTime& date() const { return date_; }
  // The place of the save button, which is built again whenever it starts or stops loading.
  void holdSaveButton(QVBoxLayout* holder);

  // The outline of the form's boxes (the date, the notes).
  static QString outlineSheet(const ThemeData& theme);
  // A captioned box for the picker of `slot`, empty until the picker (or what stands in for it
  // while its ledgers load) is placed.
  static QWidget* slotBox(QLabel* caption, LedgerSlot& slot);
  static void replaceSlot(LedgerSlot& slot, QWidget* next);
  // Puts `next` where `slot` stands in `holder`, dropping what stood there.
  static void replaceSlot(QBoxLayout* holder, QWidget*& slot, QWidget* next);

 private:
  void followOrganization();
  void showDate();
  void rebuildSaveButton();

  ProviderContainer& container_;
  AppRouter* router_;
  const ThemeData& theme_;
  const AppLocalizations& l10n_;  // for a failure of the database, told in our own words
  Texts texts_;
  DateTime date_;
  bool busy_ = false;
  std::vector<Subscription> watches_;
  QStackedWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* stateText_ = nullptr;
  QLabel* dateText_ = nullptr;
  QVBoxLayout* buttonHolder_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace quellix::app
