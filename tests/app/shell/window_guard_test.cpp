#include <sqlite3.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/auth/profile_switcher_screen.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/eliding_label.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/searchable_dropdown.h"
#include "app/parties/party_list_view.h"
#include "app/pos/cart_pane.h"
#include "app/pos/customer_picker.h"
#include "app/purchases/purchase_invoice_screen.h"
#include "app/purchases/purchase_line_card.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/main_window.h"
#include "app/team/team_member_delegate.h"
#include "app/theme/app_locale.h"
#include "app/vouchers/account_card_delegate.h"
#include "core/accounting/expense_providers.h"
#include "core/accounting/expense_service.h"
#include "core/accounting/payroll_providers.h"
#include "core/accounting/payroll_service.h"
#include "core/formatting/currency.h"
#include "core/identity/new_team_member.h"
#include "core/inventory/product_category_providers.h"
#include "core/model/customer.h"
#include "core/model/expense.h"
#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/navigation/app_router.h"
#include "core/navigation/route_table.h"
#include "core/screens/settings/about_info.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// The plain texts of one language of the catalogue, read from the catalogue itself.
QJsonObject guardCatalogue(const QString& code) {
  const QDir sources = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
  QFile file(sources.filePath(QStringLiteral("../../../src/core/l10n/catalogue/%1.json").arg(code)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("plain")).toObject();
}

// Texts that end in an ellipsis as written, not because they were cut.
QSet<QString> guardWrittenEllipses() {
  QSet<QString> texts;
  for (const QString& code : {QStringLiteral("en"), QStringLiteral("ne")}) {
    const QJsonObject catalogue = guardCatalogue(code);
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
      if (it.value().toString().contains(QChar(0x2026))) texts.insert(it.value().toString());
    }
  }
  return texts;
}

// Texts of the catalogue whose Nepali differs from the English.
QSet<QString> guardEnglishOnlyTexts() {
  const auto read = guardCatalogue;
  const QJsonObject english = read(QStringLiteral("en"));
  const QJsonObject nepali = read(QStringLiteral("ne"));
  QSet<QString> texts;
  for (auto it = english.begin(); it != english.end(); ++it) {
    const QString text = it.value().toString().trimmed();
    // One-word codes ("VAT", "PAN") and figures read the same in both.
    if (text.size() < 3 || nepali.value(it.key()).toString().trimmed() == text) continue;
    texts.insert(text);
  }
  return texts;
}

// The words in Latin letters of a text ("Rs.", "PDF", "Run Payroll"); of two letters or more, since a
// lone letter is a unit or a mark more often than a word.
QStringList guardLatinWords(const QString& text) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QStringList words;
  for (auto it = word.globalMatch(text); it.hasNext();) words << it.next().captured();
  return words;
}

// The Latin words a Nepali window may show from the catalogue: those of its Nepali texts (the
// texts Nepali keeps in English among them), plain texts and messages alike, in lower case.
QSet<QString> guardNepaliCatalogueWords() {
  const QDir sources = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
  QFile file(sources.filePath(QStringLiteral("../../../src/core/l10n/catalogue/ne.json")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
  QSet<QString> words;
  const QJsonObject plain = catalogue.value(QStringLiteral("plain")).toObject();
  for (auto it = plain.begin(); it != plain.end(); ++it) {
    for (const QString& w : guardLatinWords(it.value().toString())) words.insert(w.toLower());
  }
  const QJsonObject messages = catalogue.value(QStringLiteral("messages")).toObject();
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    QString text = it.value().toObject().value(QStringLiteral("text")).toString();
    // The arguments' names are no words of the text.
    text.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    for (const QString& w : guardLatinWords(text)) words.insert(w.toLower());
  }
  return words;
}

// Latin words that are no one language's wording: the fixed English month and weekday names of
// dates, the clock's marks, the currency's symbol and codes, the file formats and the maker's details.
QSet<QString> guardLatinWordsOfEveryLanguage() {
  QSet<QString> words;
  for (int month = 1; month <= 12; ++month) {
    words << QLocale::c().monthName(month, QLocale::LongFormat) << QLocale::c().monthName(month, QLocale::ShortFormat);
  }
  for (int day = 1; day <= 7; ++day) {
    words << QLocale::c().dayName(day, QLocale::LongFormat) << QLocale::c().dayName(day, QLocale::ShortFormat);
  }
  words << QStringLiteral("AM") << QStringLiteral("PM") << QStringLiteral("Rs") << QStringLiteral("NPR")
        << QStringLiteral("INR") << QStringLiteral("USD") << QStringLiteral("PDF") << QStringLiteral("xlsx");
  // The maker's name and address and the developer's name: values of the build, not wording.
  const AboutInfo about;
  for (std::string_view value : {about.makerName, about.developerName, about.contactEmail, about.supportEmail}) {
    for (const QString& w : guardLatinWords(QString::fromUtf8(value.data(), qsizetype(value.size())))) words << w;
  }
  return words;
}

// The texts the screens show in English whatever the language, as their design fixes them, by
// screen; each is named once. "{}" stands for what the text is built around (a figure, a date, a
// record, a catalogue text), whose own words are still held to the catalogue; "{*}" for the fixed
// English rest of a long text.
struct GuardFixedEnglish {
  const char* screen;
  std::vector<const char*> texts;
};
std::vector<GuardFixedEnglish> guardFixedEnglishTexts() {
  return {
      {"the page bar's line, the same in every language", {"Showing {} - {} of {}"}},
      {"the dashboard greeting's subtitle", {"Start your productive day"}},
      {"the product detail dialog", {"STOCK", "SELLING", "LATEST COST", "STOCK BREAKDOWN"}},
      {"the product form", {"No Category", "e.g. sack, carton"}},
      {"the product import wizard",
       {"Select File", "Preview", "Finish", "Import your product list",
        "Select an .xlsx file that follows the Quellix template format.\n"
        "Download the template below if you haven't already.",
        "Download Template", "Select Excel File", "Supported format: .xlsx only", "Import Configuration",
        "Adjust how the import handles edge cases.", "Handling Duplicates", "Skip rows with existing SKU",
        "Create Missing Categories", "Automatically create new categories from file", "Import Opening Stock",
        "Create stock entries for \"Opening Quantity\" column"}},
      {"the product catalogue", {"Search products by name, SKU, or brand...", "All Categories"}},
      {"the low-stock and expiring lists", {"Search low stock items...", "Search expiring items..."}},
      {"the sales return form", {"e.g. SALE-001"}},
      {"the vendor's and the customer's histories",
       {"No Transactions Found", "Transactions with this vendor will appear here.", "No purchase history found"}},
      {"the order tracking page", {"No Customer Bookings", "Track customer orders and bookings here."}},
      {"the batch dialog", {"Select a Batch", "Recommended", "Available: {} units"}},
      {"the payment dialog", {"CUSTOMER", "PAYMENT METHODS"}},
      {"the held orders", {"{} items \u2022 {}"}},
      {"the journal entries", {"Search by Voucher No. or Narration"}},
      {"the new ledger form",
       {"Ledger Name", "e.g. Office Rent, HDFC Bank",
        "Positive = Normal Balance (Debit for Assets/Expenses, Credit for Liabilities/Income).", "Notes (Optional)",
        "Account Type", "Asset", "Under Group", "Create Ledger"}},
      {"the tax activities and the date range picker",
       {"Filter by Date", "Net Tax Liability", "You owe the government", "SELECT START"}},
      {"the income statement", {"Income Statement", "For period {} to {}", "REVENUE", "EXPENSES", "Net Loss"}},
      {"the analytics' year figures and profitability chart",
       {"Total Revenue (YTD)", "Net Profit (YTD)", "Net Margin", "Profitability (Last 6 Months)"}},
      {"the terms of service and the privacy policy", {"Last updated: April 2026{*}"}},
      {"the general settings",
       {"Launch at Startup", "Start Quellix Ledger automatically when you log in", "Printing Preferences",
        "Receipt Paper Size", "Select Receipt Size", "Thermal 80mm (Standard)", "Thermal 58mm (Compact)",
        "A4 (Full Page)"}},
      {"the financial settings",
       {"Fiscal Year Start Date",
        "Select the month and day when your financial year begins. This is used for generating annual reports.",
        "Start Month", "Start Day", "Year-End Close",
        "Execute the year-end closing process to zero out all Income and Expense accounts, transferring the net "
        "balance to Retained Earnings.",
        "Perform Year-End Close"}},
      {"the inventory settings", {"Custom Categories", "Manage custom categories for inventory items"}},
      {"the backup and restore page",
       {"Save a complete snapshot of your data to your secure cloud storage.", "Download Backup", "Local Backup",
        "Export to File", "Save a copy of your data to your computer.", "Import from File",
        "Restore data from a previously exported file.", "Import Data"}},
      {"the reminder settings",
       {"Enable Notifications", "Receive alerts for expiring stock and low inventory",
        "You can set alert thresholds for each product individually when adding stock.", "Schedule",
        "Daily Reminder Time"}},
      {"the all-transactions search", {"Search by Ref Number, Name or Type..."}},
      {"the vouchers: the type's name and the receipt form",
       {"{} Receipt", "Received Into (Cash/Bank)", "Received From (Customer/Income)", "Reference No. (Cheque / TRN)",
        "Notes / Description", "Save Record Receipt"}},
      {"the account history", {"Transaction History"}},
      {"the profile switcher", {"Who's using Quellix?", "Sign Out Completely"}},
  };
}

// The same as whole-text patterns; a pattern's groups are the parts still to check.
std::vector<QRegularExpression> guardFixedEnglishPatterns() {
  std::vector<QRegularExpression> patterns;
  QStringList texts;
  for (const GuardFixedEnglish& screen : guardFixedEnglishTexts()) {
    for (const char* text : screen.texts) texts << QString::fromUtf8(text);
  }
  // The names the settings offer for the currencies and the languages, as the program's own tables give them.
  for (const Currency& currency : currencies) {
    texts << QString::fromUtf8(currency.name.data(), qsizetype(currency.name.size())) + QStringLiteral(" ({})");
  }
  for (const char* code : {"en", "ne", "hi", "es", "bn"}) texts << QString::fromStdString(getLocaleDisplayName(code));
  for (const QString& text : texts) {
    QString pattern = QRegularExpression::escape(text);
    pattern.replace(QRegularExpression::escape(QStringLiteral("{}")), QStringLiteral("(.*)"));
    pattern.replace(QRegularExpression::escape(QStringLiteral("{*}")), QStringLiteral(".*"));
    patterns.emplace_back(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
  }
  return patterns;
}

// Every Latin word the books hold in their text columns: names, notes, units, labels a person
// typed. A window shows them as they were written, in any language.
QSet<QString> guardStoredWords(sqlite3* db) {
  QSet<QString> words;
  if (db == nullptr) return words;
  std::vector<std::string> tables;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
  }
  sqlite3_finalize(statement);
  for (const std::string& table : tables) {
    const std::string sql = "SELECT * FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      continue;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (sqlite3_column_type(statement, column) != SQLITE_TEXT) continue;
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        for (const QString& w : guardLatinWords(value)) words.insert(w);
      }
    }
    sqlite3_finalize(statement);
  }
  return words;
}

// What a person reads on a widget, without the mnemonic marks of buttons.
QString guardShownText(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    QString text = button->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
  }
  return {};
}

bool guardRichText(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

int guardTextWidth(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The height the lines of `text` need, from the top of the first to the lowest descender of the last.
int guardTextHeight(const QFontMetrics& metrics, const QString& text) {
  const auto lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return (lines - 1) * metrics.lineSpacing() + metrics.ascent() + metrics.descent();
}

// Whether `widget` is placed by a layout of its parent (at any depth of nested layouts).
bool guardInLayout(const QLayout* layout, const QWidget* widget) {
  if (layout == nullptr) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    if (guardInLayout(item->layout(), widget)) return true;
  }
  return false;
}

bool guardStacked(const QWidget* parent) {
  return qobject_cast<const QStackedLayout*>(parent->layout()) != nullptr;
}

// The faults one look at the window finds: texts cut, widgets outside their parent or over a
// sibling, a dimmed window without its dialog, English left in a translated window.
class WindowGuard {
 public:
  struct Allowance {
    const char* what;  // a part of the fault's description, its place included
    const char* reason;
    const char* only = nullptr;  // a part of the fault's kind, when the place is allowed that kind alone
  };

  WindowGuard(std::vector<Allowance> allowances) : allowances_(std::move(allowances)) {}

  // Where the words of the records come from; read again at each look, as the tour adds records.
  void setStoredWords(std::function<QSet<QString>()> read) { readStoredWords_ = std::move(read); }

  void check(QWidget* window, const QString& where, bool translated) {
    translated_ = translated;
    where_ = where;
    if (translated && readStoredWords_) storedWords_ = readStoredWords_();
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (!child->isVisibleTo(window) || child->isWindow()) continue;
      // What a dimmed layer covers is not on show.
      if (coveredByOverlay(window, child)) continue;
      checkText(child);
      checkPlace(child);
      if (auto* list = qobject_cast<QListView*>(child)) checkList(list);
    }
    for (QuellDialogOverlay* overlay : window->findChildren<QuellDialogOverlay*>(Qt::FindDirectChildrenOnly)) {
      if (!overlay->isVisible()) continue;
      if (overlay->isFinished() || !overlay->dialog() || !overlay->dialog()->isVisible()) {
        fault(QStringLiteral("a dimmed layer without its dialog"));
      }
    }
  }

  // A list that opens as a window of its own (the options under a field): the list itself and
  // what it holds, each row as tall as its delegate needs.
  void checkPopupList(QListView* list, const QString& where, bool translated) {
    check(list, where, translated);
    checkList(list);
    for (int row = 0; list->model() != nullptr && row < list->model()->rowCount(); ++row) {
      const QModelIndex index = list->model()->index(row, 0);
      QStyleOptionViewItem option;
      option.initFrom(list);
      const int needed = list->itemDelegateForIndex(index)->sizeHint(option, index).height();
      if (list->visualRect(index).height() < needed) {
        fault(describe(list) + QStringLiteral(" cuts row %1 to %2 px of the %3 it needs")
                                   .arg(row)
                                   .arg(list->visualRect(index).height())
                                   .arg(needed));
      }
      checkLanguage(list, index.data().toString());
    }
  }

  const QStringList& faults() const { return faults_; }
  // A fault found outside the look of a widget.
  void note(const QString& fault) { faults_ << fault; }
  void clear() { faults_.clear(); }

 private:
  static bool coveredByOverlay(QWidget* window, QWidget* widget) {
    const QList<QuellDialogOverlay*> overlays = window->findChildren<QuellDialogOverlay*>(Qt::FindDirectChildrenOnly);
    bool inTopmost = false;
    for (QuellDialogOverlay* overlay : overlays) {
      if (overlay->isVisible()) inTopmost = overlay->isAncestorOf(widget);
    }
    bool anyOverlay = false;
    for (QuellDialogOverlay* overlay : overlays) anyOverlay = anyOverlay || overlay->isVisible();
    return anyOverlay && !inTopmost;
  }

  static QString describe(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) name += QStringLiteral("#") + widget->objectName();
    const QString text = guardShownText(widget).left(60);
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text + QStringLiteral("\"");
    return name;
  }

  // A picture larger than its label, or a fixed-size picture its parents cut off (a scroll area's
  // content aside, which is cut by design).
  void checkPicture(QLabel* label) {
    const QPixmap picture = label->pixmap();
    if (picture.isNull() || label->width() <= 0) return;
    const QSizeF shown = picture.deviceIndependentSize();
    const QRect room = label->contentsRect();
    if (shown.width() > room.width() + 1 || shown.height() > room.height() + 1) {
      fault(describe(label) + QStringLiteral(" cuts its %1x%2 picture to %3x%4")
                                  .arg(shown.width()).arg(shown.height()).arg(room.width()).arg(room.height()));
      return;
    }
    if (label->minimumSize() != label->maximumSize()) return;
    // Up to the content of the nearest scroll area, whose viewport cuts it by design.
    for (QWidget* up = label->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
      if (qobject_cast<QAbstractScrollArea*>(up) != nullptr) return;
      const QRect placed(label->mapTo(up, QPoint()), label->size());
      if (!up->rect().adjusted(-1, -1, 1, 1).contains(placed)) {
        fault(describe(label) + QStringLiteral(" is a picture cut by %1 (%2,%3 %4x%5 in %6x%7)")
                                    .arg(describe(up))
                                    .arg(placed.x())
                                    .arg(placed.y())
                                    .arg(placed.width())
                                    .arg(placed.height())
                                    .arg(up->width())
                                    .arg(up->height()));
        return;
      }
      if (up->parentWidget() != nullptr && qobject_cast<QAbstractScrollArea*>(up->parentWidget()->parentWidget()) != nullptr) {
        return;
      }
    }
  }

  // A button's icon larger than the button: the style draws it cut.
  void checkIcon(QAbstractButton* button) {
    if (button->icon().isNull() || button->width() <= 0) return;
    const QSize drawn = button->icon().actualSize(button->iconSize());
    if (drawn.width() > button->width() + 1 || drawn.height() > button->height() + 1) {
      fault(describe(button) + QStringLiteral(" cuts its %1x%2 icon to %3x%4")
                                   .arg(drawn.width())
                                   .arg(drawn.height())
                                   .arg(button->width())
                                   .arg(button->height()));
    }
  }

  void checkText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && guardShownText(widget).trimmed().isEmpty()) {
      checkPicture(label);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      checkIcon(button);
      // A lone "&" marks the next character as the shortcut key: before a blank it shows an
      // underlined gap where the text had its "&".
      static const QRegularExpression markedBlank(QStringLiteral("(^|[^&])(&&)*&(\\s|$)"));
      if (markedBlank.match(button->text()).hasMatch()) {
        fault(describe(widget) + QStringLiteral(" shows an underlined gap for its \"&\""));
      }
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget); field != nullptr && field->text().isEmpty()) {
      checkLanguage(widget, field->placeholderText());
    }
    const QString text = guardShownText(widget);
    if (text.trimmed().isEmpty() || widget->width() <= 0) return;
    if (translated_ && englishOnly_.contains(text.trimmed())) {
      fault(describe(widget) + QStringLiteral(" is English in a translated window"));
    } else {
      const auto* label = qobject_cast<QLabel*>(widget);
      checkLanguage(widget, label != nullptr && guardRichText(label)
                                ? QTextDocumentFragment::fromHtml(text).toPlainText()
                                : text);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (qobject_cast<ElidingLabel*>(label) || guardRichText(label)) return;
      const int room = label->contentsRect().width() - 2 * label->margin();
      if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height() + 2) {
          fault(describe(widget) + QStringLiteral(" wraps into more lines than it has room for"));
        }
      } else if (const int textHeight = guardTextHeight(label->fontMetrics(), text);
                 textHeight > label->contentsRect().height() - 2 * label->margin() + 2) {
        fault(describe(widget) + QStringLiteral(" is cut at the top or bottom (%1 px of text in %2 px of height)")
                                     .arg(textHeight)
                                     .arg(label->contentsRect().height() - 2 * label->margin()));
      } else if (guardTextWidth(label->fontMetrics(), text) > room + 1) {
        fault(describe(widget) + QStringLiteral(" is cut (%1 px of text in %2 px)")
                                     .arg(guardTextWidth(label->fontMetrics(), text))
                                     .arg(room));
      }
      if (text.contains(QChar(0x2026)) && !catalogueEllipses_.contains(text)) {
        fault(describe(widget) + QStringLiteral(" was cut with an ellipsis"));
      }
      return;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      option.icon = button->icon();
      option.iconSize = button->iconSize();
      const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      int needed = guardTextWidth(button->fontMetrics(), text);
      if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
      if (needed > contents.width() + 1) {
        fault(describe(widget) + QStringLiteral(" is cut (%1 px of content in %2 px)").arg(needed).arg(contents.width()));
      }
      if (!button->icon().isNull() && button->icon().actualSize(button->iconSize()).height() > contents.height() + 1) {
        fault(describe(widget) + QStringLiteral(" cuts its icon at the top or bottom (%1 px of icon in %2 px)")
                                     .arg(button->icon().actualSize(button->iconSize()).height())
                                     .arg(contents.height()));
      }
      if (text.contains(QChar(0x2026)) && !catalogueEllipses_.contains(text)) {
        fault(describe(widget) + QStringLiteral(" was cut with an ellipsis"));
      }
      // Padding that leaves less height than a line loses the descenders ("Sian In").
      const int lineHeight = button->fontMetrics().ascent() + button->fontMetrics().descent();
      if (lineHeight > contents.height() + 2) {
        fault(describe(widget) + QStringLiteral(" is cut at the top or bottom (%1 px of text in %2 px of height)")
                                     .arg(lineHeight)
                                     .arg(contents.height()));
      }
      return;
    }
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
      if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
      if (button->sizeHint().width() > button->width() + 1) fault(describe(widget) + QStringLiteral(" is cut"));
      return;
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
      if (widget->sizeHint().width() > widget->width() + 1) fault(describe(widget) + QStringLiteral(" is cut"));
    }
  }

  // In a translated window every Latin word comes from the catalogue (Nepali keeps some texts in
  // English), from the records, or is one of every language's (months, the currency).
  void checkLanguage(QWidget* widget, const QString& text) {
    if (!translated_ || text.trimmed().isEmpty()) return;
    // Of the fixed texts it is, the one that leaves least of it to check.
    QString left = text;
    for (const QRegularExpression& fixed : fixedEnglish_) {
      const QRegularExpressionMatch match = fixed.match(text.trimmed());
      if (!match.hasMatch()) continue;
      const QString rest = match.capturedTexts().mid(1).join(QLatin1Char(' '));
      if (rest.size() < left.size()) left = rest;
    }
    QStringList strays;
    for (const QString& word : guardLatinWords(left)) {
      if (catalogueWords_.contains(word.toLower()) || storedWords_.contains(word) || everyLanguage_.contains(word))
        continue;
      strays << word;
    }
    if (!strays.isEmpty()) {
      fault(describe(widget) + QStringLiteral(" is English in a translated window, not from the catalogue (") +
            strays.join(QLatin1Char(' ')) + QStringLiteral(") in \"") + text.left(120) + QStringLiteral("\""));
    }
  }

  // A list of rows one under the other fits its rows to its width: a row wider than the list has
  // its end cut (or the list scrolls sideways to show it). A list told to draw no frame that still
  // has one got it from the theme's frame of pop-up lists.
  void checkList(QListView* list) {
    const bool rowsUnderEachOther = list->viewMode() == QListView::ListMode &&
                                    list->flow() == QListView::TopToBottom && !list->isWrapping();
    if (rowsUnderEachOther && list->model() != nullptr && list->model()->rowCount(list->rootIndex()) > 0) {
      const QRect row = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
      if (row.width() > list->viewport()->width() + 1 || list->horizontalScrollBar()->isVisible()) {
        fault(describe(list) + QStringLiteral(" has rows %1 px wide in a list %2 px wide")
                                   .arg(row.width())
                                   .arg(list->viewport()->width()));
      }
    }
    if (list->frameShape() == QFrame::NoFrame && list->frameWidth() > 0) {
      fault(describe(list) + QStringLiteral(" is drawn with a %1 px frame").arg(list->frameWidth()));
    }
  }

  void checkPlace(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (parent == nullptr || parent->isWindow()) return;
    // The content of a scroll area that never scrolls sideways is cut at its right edge.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        scroll != nullptr && parent == scroll->viewport() &&
        scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && widget->width() > parent->width() + 1) {
      fault(describe(widget) + QStringLiteral(" is %1 px wide in a scroll area %2 px wide that does not scroll sideways")
                                   .arg(widget->width())
                                   .arg(parent->width()));
    }
    // The content of a scroll area is larger than its viewport by design.
    if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) != nullptr) return;
    if (qobject_cast<QAbstractScrollArea*>(parent) != nullptr) return;
    const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
    if (!inside.contains(widget->geometry())) {
      fault(describe(widget) + QStringLiteral(" reaches outside %1 (%2,%3 %4x%5 in %6x%7)")
                                   .arg(describe(parent))
                                   .arg(widget->x())
                                   .arg(widget->y())
                                   .arg(widget->width())
                                   .arg(widget->height())
                                   .arg(parent->width())
                                   .arg(parent->height()));
    }
    if (guardStacked(parent) || !guardInLayout(parent->layout(), widget)) return;
    for (QObject* object : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(object);
      if (sibling == nullptr || sibling == widget || !sibling->isVisible() || sibling->isWindow()) continue;
      // Each pair once.
      if (parent->children().indexOf(sibling) < parent->children().indexOf(widget)) continue;
      if (!guardInLayout(parent->layout(), sibling)) continue;
      const QRect common = widget->geometry().intersected(sibling->geometry());
      if (common.width() > 2 && common.height() > 2) {
        fault(describe(widget) + QStringLiteral(" overlaps ") + describe(sibling));
      }
    }
  }

  void fault(const QString& what) {
    for (const Allowance& allowance : allowances_) {
      const QString described = where_ + QStringLiteral(": ") + what;
      if (described.contains(QString::fromUtf8(allowance.what)) &&
          (allowance.only == nullptr || described.contains(QString::fromUtf8(allowance.only)))) {
        return;
      }
    }
    faults_ << where_ + QStringLiteral(": ") + what;
  }

  std::vector<Allowance> allowances_;
  QSet<QString> englishOnly_ = guardEnglishOnlyTexts();
  QSet<QString> catalogueEllipses_ = guardWrittenEllipses();
  QSet<QString> catalogueWords_ = guardNepaliCatalogueWords();
  QSet<QString> everyLanguage_ = guardLatinWordsOfEveryLanguage();
  std::vector<QRegularExpression> fixedEnglish_ = guardFixedEnglishPatterns();
  std::function<QSet<QString>()> readStoredWords_;
  QSet<QString> storedWords_;
  QStringList faults_;
  QString where_;
  bool translated_ = false;
};

// Records every widget that appears as a window of its own while a page is built: a part shown
// before it stands in its page flashes on the desktop as an empty window. Dialogs, menus, pop-ups
// and tool tips are windows by design.
struct StrayWindowWatch : QObject {
  QWidget* mainWindow = nullptr;
  QStringList strays;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget != mainWindow && widget->isWindow() &&
        widget->windowType() == Qt::Window && qobject_cast<QDialog*>(widget) == nullptr) {
      strays << QString::fromLatin1(widget->metaObject()->className()) +
                    (widget->objectName().isEmpty() ? QString() : QStringLiteral(" ") + widget->objectName());
    }
    return false;
  }
};

void guardShot(QWidget& window, const QString& name) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/guard_") + name + QStringLiteral(".png"));
}

QString guardRouteName(const std::string& path) {
  QString name = QString::fromStdString(path).mid(1);
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
  return name.isEmpty() ? QStringLiteral("root") : name;
}

// Qt's word that it shaped a script with a face that has none of it: Nepali drawn with Inter. Only
// the translated window is held to it: the English one draws the rupee's "रु" with Inter first.
QStringList* guardFontWarnings = nullptr;
QString guardVisiting;  // the page or dialog the tour is at, to say where a warning came from
bool guardFontWatchActive = false;
QtMessageHandler guardPreviousHandler = nullptr;

void guardMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (guardFontWarnings != nullptr && guardFontWatchActive &&
      message.contains(QStringLiteral("OpenType support missing"))) {
    guardFontWarnings->append(message.trimmed() + QStringLiteral(" (at ") + guardVisiting + QStringLiteral(")"));
  }
  if (guardPreviousHandler != nullptr) guardPreviousHandler(type, context, message);
}

// Listens for those words while it lives.
struct GuardFontWatch {
  QStringList warnings;
  GuardFontWatch() {
    guardFontWarnings = &warnings;
    guardPreviousHandler = qInstallMessageHandler(guardMessages);
  }
  ~GuardFontWatch() {
    qInstallMessageHandler(guardPreviousHandler);
    guardFontWarnings = nullptr;
    guardFontWatchActive = false;
  }
  GuardFontWatch(const GuardFontWatch&) = delete;
  GuardFontWatch& operator=(const GuardFontWatch&) = delete;
};

// The dialogs the tour opens, by the route and what a person presses there: a button, a tile or
// a list by its objectName (of a list, a row is tapped), then, where the dialog opens from
// another step, a button of that step.
struct GuardDialogOpener {
  const char* route;
  const char* button;
  const char* then = nullptr;
  int row = 0;                  // the row of a list, the first unless a heading comes first
  const char* spot = nullptr;   // where in that row: "edit" or "pay" of a party's row, else its start
};
constexpr GuardDialogOpener kGuardDialogs[] = {
    {"/dashboard", "addNote"},
    {"/customers", "newCustomerButton"},
    {"/vendors", "newVendorButton"},
    {"/settings/team", "addMemberButton"},
    {"/dashboard", "summaryCard"},  // today's revenue: its day book
    {"/dashboard", "userProfileButton"},
    {"/customers", "customerList"},  // the customer's history
    {"/customers", "customerList", nullptr, 0, "edit"},
    {"/customers", "customerList", nullptr, 2},  // the long-named customer, with no sales: the empty history
    {"/vendors", "vendorList"},  // the long-named vendor's history page, with no purchases
    {"/vendors", "vendorList", nullptr, 0, "edit"},
    {"/vendors", "vendorList", nullptr, 0, "pay"},
    {"/vendors", "vendorList", "paymentDateField", 0, "pay"},  // the date picker over the payment
    {"/global-transactions", "transactionList", nullptr, 1},     // the first row is its day's heading
    {"/ledger/tax-activities", "taxEntryList"},
    {"/ledger/tax-activities", "taxDateChip"},  // the date range picker
    {"/cash-bank", "floatingAction"},
    {"/cash-bank", "accountGrid"},  // the account's history
    {"/cash-bank", "accountGrid", nullptr, 0, "edit"},
    {"/cash-bank", "accountGrid", "deleteAccount", 0, "edit"},  // the confirmation over the account dialog
    {"/order-tracking", "floatingAdd"},
    {"/payroll", "payrollFab"},
    {"/inventory", "productList"},
    {"/inventory/purchase-invoice", "invoiceDate"},
    {"/pos", "posProductView"},  // the batches of a product kept in batches
    {"/pos", "posProductView", "batchCard>processPayment"},
    {"/pos", "posProductView", "batchCard>holdOrder>recallHeld"},  // the held orders
    {"/settings", "termsOfServiceTile"},
    {"/settings", "aboutDeveloperTile"},
    {"/settings/general", "receiptSizeTile"},
    {"/settings/general", "languageTile"},
    {"/settings/financial", "currencyTile"},
    {"/settings/financial", "yearEndCloseButton"},
    {"/settings/security", "pinSwitch"},  // the PIN set-up
    {"/settings/profile", "profileAvatar"},
    {"/settings/team", "teamMemberList", nullptr, 0, "edit"},
    {"/settings/inventory", "customUnitsTile"},
};

// The faults the tour knows of and leaves, each with its reason.
std::vector<WindowGuard::Allowance> guardAllowances() {
  return {
      {"\"Admin\" is English", "the profile button and the PIN dialog show the default profile's stored name, a record's data"},
      {"\"Cash\" is English", "the cash account's stored name, a record's data (payment ledger, account history)"},
      {"\"Quellix Ledger\" is English", "the program's name"},
      {"dialog of newCustomerButton", "the customer dialog's title, labels and buttons are fixed English texts", "is English"},
      {"dialog of newVendorButton", "the vendor dialog's title, labels and buttons are fixed English texts", "is English"},
      {"dialog of customerList edit", "the customer dialog (editing) keeps its fixed English texts", "is English"},
      {"dialog of vendorList edit", "the vendor dialog (editing) keeps its fixed English texts", "is English"},
      {"dialog of floatingAdd", "the booking and wishlist dialog's labels and buttons are fixed English", "is English"},
      {"dialog of profileAvatar", "the avatar selector's \"Cancel\" and \"Select\" are fixed English", "is English"},
      {"dialog of taxEntryList", "the tax entry dialog's labels are fixed English", "is English"},
      {"dialog of transactionList", "the transaction details' labels are fixed English", "is English"},
      {"dialog of customUnitsTile", "the custom units form's texts and the form dialog's buttons are fixed English",
       "is English"},
      {"dialog of accountGrid: quellix::app::WrappingLabel \"Opening Balance\"", "a posting's type, named in fixed English by its number"},
      {"/ledger (at /ledger): ", "the ledger hub's cards and its View All are fixed English texts"},
      {"#segment", "segmented tab bars with fixed English labels (all transactions, accounts, analytics)"},
      {"/insights (at /insights): QPushButton", "the insights screen's fixed English tab labels"},
      {"/inventory/history (at /inventory/history): QPushButton#", "the movement-type chips use the fixed English table"},
      {"/inventory/adjustment (at /inventory/adjustment): ", "the adjustment form's fixed English labels and reasons"},
      {"/ledger/add (at /ledger/add): QLabel \"Opening Balance\"", "the new-ledger form's fixed English label"},
      {"/vouchers/add (at /vouchers/add): quellix::app::WrappingLabel \"Date\"", "the voucher form's fixed English label"},
      {"/alerts (at /alerts): QLabel#alertsTabText", "the alerts screen's texts are fixed English, as its Part says"},
  };
}

}  // namespace

// The whole window as people meet it: every route of the frame, in English and Nepali, light and
// dark, over a shop with long names, large amounts and a team member; nothing cut, out of place,
// left dimmed or left in English.
class WindowGuardTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  std::unique_ptr<MainWindow> window_;

  void go(const std::string& location) {
    env_->router().go(location);
    env_->settle();
  }

  void openWindow() {
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->resize(1440, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->settle();
  }

  // The shown widget named `name`: inside the topmost open dialog first, then on the page, then
  // anywhere in the window (the frame's own bar).
  QWidget* shownNamed(const QString& name) const {
    std::vector<QWidget*> roots;
    const std::vector<QuellDialogOverlay*> open = QuellDialogOverlay::openOn(window_.get());
    if (!open.empty()) roots.push_back(open.back());
    roots.push_back(window_->currentPage());
    roots.push_back(window_.get());
    for (QWidget* root : roots) {
      for (QWidget* widget : root->findChildren<QWidget*>(name)) {
        if (widget->isVisible()) return widget;
      }
    }
    return nullptr;
  }

  // Where the row's "edit" or "pay" button is drawn.
  static QPoint spotIn(const QAbstractItemView* list, const QRect& row, const std::string& spot) {
    const bool edit = spot == "edit";
    if (const auto* party = dynamic_cast<const PartyRowDelegate*>(list->itemDelegate())) {
      return row.topLeft() + (edit ? party->editRect(row.size()) : party->payRect(row.size())).center();
    }
    if (dynamic_cast<const AccountCardDelegate*>(list->itemDelegate()) != nullptr) {
      return row.topLeft() + AccountCardDelegate::editButtonRect(row.size()).center();
    }
    if (dynamic_cast<const TeamMemberDelegate*>(list->itemDelegate()) != nullptr) {
      return TeamMemberDelegate::editRect(row).center();
    }
    return row.center();
  }

  // Presses `widget` as a person would: a button is clicked, a list's row tapped, anything else
  // clicked in its middle.
  static void press(QWidget* widget, const GuardDialogOpener& opener) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->click();
      return;
    }
    if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
      const QModelIndex index = list->model()->index(opener.row, 0);
      list->scrollTo(index);
      const QRect rect = list->visualRect(index);
      QPoint at = rect.topLeft() + QPoint(24, rect.height() / 2);
      if (opener.spot != nullptr) at = spotIn(list, rect, std::string(opener.spot));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  void openDialog(WindowGuard& guard, const GuardDialogOpener& opener, const QString& where, const QString& look,
                  bool translated) {
    QString name = QString::fromLatin1(opener.button);
    if (opener.row != 0) name += QStringLiteral(" row %1").arg(opener.row);
    if (opener.spot != nullptr) name += QStringLiteral(" ") + QString::fromLatin1(opener.spot);
    if (opener.then != nullptr) name += QStringLiteral(" then ") + QString::fromLatin1(opener.then);
    const QString dialogWhere = where + QStringLiteral(" dialog of ") + name;
    guardVisiting = dialogWhere;
    QStringList steps{QString::fromLatin1(opener.button)};
    if (opener.then != nullptr) steps << QString::fromLatin1(opener.then).split(QLatin1Char('>'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
      QWidget* widget = shownNamed(steps[i]);
      if (widget == nullptr) {
        guard.note(dialogWhere + QStringLiteral(": nothing shown named ") + steps[i]);
        QuellDialogOverlay::closeOpenedFrom(window_.get(), nullptr);
        env_->settle();
        return;
      }
      if (i + 1 < steps.size()) {
        press(widget, opener);
        env_->settle();
        continue;
      }
      // A dialog that answers in place (a date picker) waits in an event loop of its own: the look
      // is taken from inside it, and closing the dialog ends the wait.
      bool looked = false;
      const std::string before = env_->router().currentLocation();
      QTimer::singleShot(0, window_.get(), [&] {
        env_->settle();
        // A row may open a page of its own instead (a vendor's history), which the tour of the
        // routes cannot reach without the row: that page is looked at.
        const bool newPage = env_->router().currentLocation() != before;
        if (QuellDialogOverlay::openOn(window_.get()).empty() && !newPage) {
          guard.note(dialogWhere + QStringLiteral(": opened no dialog"));
        } else {
          guard.check(window_.get(), dialogWhere, translated);
          QString shot = name;
          shot.replace(QStringLiteral(" then "), QStringLiteral("_")).replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('>'), QLatin1Char('_'));
          guardShot(*window_, look + guardRouteName(opener.route) + QStringLiteral("_") + shot);
        }
        QuellDialogOverlay::closeOpenedFrom(window_.get(), nullptr);
        looked = true;
      });
      press(widget, opener);
      QTRY_VERIFY_WITH_TIMEOUT(looked, 10000);
    }
    env_->settle();
    if (!QuellDialogOverlay::openOn(window_.get()).empty()) guard.note(where + QStringLiteral(": a dialog stayed open"));
    // A dialog may leave its page elsewhere (a row that opens a page): back to the route.
    if (env_->router().currentLocation() != opener.route) go(opener.route);
  }

  // The cart's customer field with its options open under it: the long-named customer's.
  void lookAtTheCustomerPicker(WindowGuard& guard, const QString& where, const QString& look, bool translated) {
    auto* cart = window_->currentPage()->findChild<CartPane*>();
    if (cart == nullptr) {
      guard.note(where + QStringLiteral(": no cart pane"));
      return;
    }
    QLineEdit* field = cart->customerField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Pashupatinath"));
    env_->settle();
    CustomerOptionPanel* panel = cart->customerOptionPanel();
    if (!panel->isVisible()) {
      guard.note(where + QStringLiteral(": the customer field offered nothing"));
    } else {
      guard.checkPopupList(panel, where + QStringLiteral(" customer picker"), translated);
      const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
      if (!folder.isEmpty()) {
        panel->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/guard_") + look +
                           QStringLiteral("pos_customer_picker.png"));
      }
    }
    panel->hide();
    // Emptied as a person empties it, so the cart forgets the typed name.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    panel->hide();
    field->clearFocus();
    env_->settle();
  }

  // A purchase line with a product kept in two units and a long quantity: the field shows the
  // digits whole beside its unit selector.
  void lookAtTheQuantityField(WindowGuard& guard, const QString& where, const QString& look, bool translated) {
    auto* screen = qobject_cast<PurchaseInvoiceScreen*>(window_->currentPage());
    if (screen == nullptr || screen->lineCards().empty()) {
      guard.note(where + QStringLiteral(": no purchase line"));
      return;
    }
    PurchaseLineCard* line = screen->lineCards().front();
    QLineEdit* picker = line->productPicker()->input();
    // Its options open only while it has the focus.
    window_->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window_.get());
    picker->setFocus();
    QTest::keyClicks(picker, QStringLiteral("Sunflower"));
    QTest::keyClick(picker, Qt::Key_Return);
    env_->settle();
    QLineEdit* quantity = line->quantityField()->input();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("12345.75"));
    env_->settle();
    const QString shown = where + QStringLiteral(" quantity field");
    guard.check(window_.get(), shown, translated);
    auto* selector = line->quantityField()->findChild<QComboBox*>(QStringLiteral("unitSelector"));
    if (selector == nullptr || !selector->isVisible()) guard.note(shown + QStringLiteral(": no unit selector"));
    const int digits = quantity->fontMetrics().horizontalAdvance(quantity->text());
    if (quantity->width() < digits + 22) {
      guard.note(shown + QStringLiteral(": %1 px of digits in a field %2 px wide").arg(digits).arg(quantity->width()));
    }
    guardShot(*window_, look + QStringLiteral("purchase_quantity_field"));
    // Emptied again, as a person leaves a line they will not buy.
    quantity->selectAll();
    QTest::keyClick(quantity, Qt::Key_Backspace);
    picker->selectAll();
    QTest::keyClick(picker, Qt::Key_Backspace);
    picker->clearFocus();
    env_->settle();
  }

  // The inventory home of a shop with more products than one page holds, scrolled to its end: the
  // last rows, the page bar and the floating button.
  void lookAtTheInventoryEnd(WindowGuard& guard, const QString& where, const QString& look, bool translated) {
    auto* scroll = window_->currentPage()->findChild<QScrollArea*>(QStringLiteral("inventoryScroll"));
    auto* bar = window_->currentPage()->findChild<QFrame*>(QStringLiteral("pagination"));
    if (scroll == nullptr || bar == nullptr) {
      guard.note(where + QStringLiteral(": no scrolled list with a page bar"));
      return;
    }
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    env_->settle();
    const QString shown = where + QStringLiteral(" scrolled to the end");
    const QRect placed(bar->mapTo(scroll->viewport(), QPoint(0, 0)), bar->size());
    if (!bar->isVisible() || !scroll->viewport()->rect().contains(placed)) {
      guard.note(shown + QStringLiteral(": the page bar is out of view"));
    }
    guard.check(window_.get(), shown, translated);
    guardShot(*window_, look + QStringLiteral("inventory_end"));
    scroll->verticalScrollBar()->setValue(0);
    env_->settle();
  }

  // More products than a page of the inventory holds.
  static void seedAFullInventory(ScreenTestEnvironment& env) {
    env.seed([](LocalStorageService& storage, const std::string& orgId) {
      storage.database().write([&] {
        for (int i = 1; i <= 45; ++i) {
          Product product;
          product.orgId = orgId;
          product.name = "Zz Shree Ganesh Instant Noodles Family Carton " + std::to_string(i);
          product.sku = "ZZ-NOODLE-CARTON-" + std::to_string(i);
          product.sellingPrice = 1'234'567.89;
          storage.database().collection<Product>().put(product);
        }
      });
    });
  }

  static void seedLongNamesAndLargeAmounts(ScreenTestEnvironment& env) {
    env.seed([&env](LocalStorageService& storage, const std::string& orgId) {
      Organization organization = *storage.getOrganization();
      organization.name = "Himalayan Wholesale and Retail Trading Concern Private Limited";
      storage.saveOrganization(organization);
      storage.database().write([&] {
        Customer customer;
        customer.orgId = orgId;
        customer.name = "Shree Pashupatinath Kirana & General Merchandise Pasal";
        customer.openingBalance = 48'765'432.10;
        storage.database().collection<Customer>().put(customer);
        Vendor vendor;
        vendor.orgId = orgId;
        vendor.name = "Annapurna Distributors & Commission Agents of Pokhara";
        storage.database().collection<Vendor>().put(vendor);
      });
      Expense expense;
      expense.orgId = orgId;
      expense.date = env.clock().now();
      expense.amount = 4'671'234.56;
      expense.expenseLedgerId = env.books().rentLedgerId;
      expense.paymentLedgerId = env.books().bankLedgerId;
      expense.payeeName = "Kathmandu Metropolitan Property Holdings and Leasing Company";
      expense.notes = "Yearly rent of the warehouse and the shop front together, paid in advance";
      env.container().read(expenseServiceProvider)->createExpense(expense);
      NewTeamMember member;
      member.name = "Bishnu Prasad Adhikari Chhetri";
      member.pin = "4321";
      member.role = TeamMemberRole::member;
      member.organizationId = orgId;
      env.container().read(teamMemberServiceProvider)->createTeamMember(member);
      // A category named with an "&", as some of those a new shop starts with are.
      ProductCategory clothing;
      clothing.orgId = orgId;
      clothing.name = "Clothing & Apparel";
      clothing.isActive = true;
      env.container().read(productCategoryServiceProvider)->createCategory(clothing);
      // More employees than the payroll page shows at once: its list scrolls.
      for (int number = 1; number <= 14; ++number) {
        Employee employee;
        employee.orgId = orgId;
        employee.name = "Ram Bahadur Shrestha " + std::to_string(number);
        employee.jobTitle = "Senior Sales Supervisor";
        employee.joinDate = env.clock().now();
        employee.baseSalary = 1'234'567.89;
        env.container().read(payrollServiceProvider)->saveEmployee(employee);
      }
    });
  }

 private slots:
  void init() {
    env_ = std::make_unique<ScreenTestEnvironment>();
    openWindow();
  }
  void cleanup() {
    window_.reset();
    env_.reset();
  }

  // A dialog opened from a page closes with it, and so does a dialog opened from that dialog;
  // one whose dialog is deleted goes too. Left behind, the dimmed layer sat under every page
  // that followed.
  void aDialogClosesWithThePageThatOpenedIt() {
    go("/customers");
    std::vector<std::optional<bool>> answers;
    QWidget* page = window_->currentPage();
    QuellDialogOverlay* outer = QuellDialog::confirmation(page, QStringLiteral("Outer"), QStringLiteral("Text"),
                                                          QStringLiteral("OK"), {}, [&](std::optional<bool> answer) {
                                                            answers.push_back(answer);
                                                          });
    QPointer<QuellDialogOverlay> inner =
        QuellDialog::info(outer->dialog(), QStringLiteral("Inner"), QStringLiteral("Text"));
    QPointer<QuellDialogOverlay> outerAlive = outer;
    go("/pos");
    QCOMPARE(answers.size(), size_t(1));
    QVERIFY(!answers[0].has_value());
    QVERIFY(!outerAlive || outerAlive->isFinished());
    QVERIFY(!inner || inner->isFinished());
    QVERIFY(QuellDialogOverlay::openOn(window_.get()).empty());

    // Opened from the frame's own bar, it stays while the pages change, and goes with the frame.
    QPointer<QuellDialogOverlay> barDialog =
        QuellDialog::info(window_->shell()->findChild<QWidget*>(QStringLiteral("pageArea"))->parentWidget(),
                          QStringLiteral("Frame"), QStringLiteral("Text"));
    go("/customers");
    QVERIFY(barDialog && !barDialog->isFinished());
    go("/profile-switcher");
    QVERIFY(!barDialog || barDialog->isFinished());

    // Whoever deletes a dialog takes its dimmed layer away too.
    auto* frame = new QFrame;
    QPointer<QuellDialogOverlay> deleted = QuellDialog::custom(window_->currentPage(), frame, {});
    delete frame;
    QVERIFY(!deleted || deleted->isFinished());
    env_->settle();
    QVERIFY(!deleted);
  }

  // The owner's PIN dialog, its "Recover PIN" and the e-mail recovery: the screen the recovery
  // opens is drawn on a clean window.
  void thePinRecoveryLeavesNoDialogBehind() {
    go("/settings/security");
    SwitcherProfile owner;
    owner.id = "user-1";
    owner.name = "Owner";
    AdminPinUnlockDialog::open(window_->currentPage(), env_->context(), owner, [](bool) {});
    env_->settle();
    auto* recover = window_->findChild<QPushButton*>(QStringLiteral("recoverPinButton"));
    QVERIFY(recover);
    recover->click();
    env_->settle();
    auto* mail = window_->findChild<QPushButton*>(QStringLiteral("sendRecoveryEmail"));
    QVERIFY(mail);
    mail->click();
    env_->settle();
    QVERIFY2(env_->router().currentLocation() != "/settings/security", env_->router().currentLocation().c_str());
    QVERIFY(QuellDialogOverlay::openOn(window_.get()).empty());
    WindowGuard guard({});
    guard.check(window_.get(), QStringLiteral("email recovery"), false);
    QVERIFY2(guard.faults().isEmpty(), qPrintable(guard.faults().join(QLatin1Char('\n'))));
  }

  void everyRouteInBothLanguagesAndThemes() {
    seedLongNamesAndLargeAmounts(*env_);
    seedAFullInventory(*env_);
    WindowGuard guard(guardAllowances());
    guard.setStoredWords(
        [this] { return guardStoredWords(env_->container().read(localStorageServiceProvider)->database().handle()); });
    GuardFontWatch fonts;
    for (const char* language : {"en", "ne"}) {
      env_->setLanguage(language);
      guardFontWatchActive = std::string(language) != "en";
      for (const bool dark : {false, true}) {
        env_->setDark(dark);
        const QString look = QString::fromLatin1(language) + (dark ? QStringLiteral("_dark_") : QStringLiteral("_light_"));
        for (const RouteDefinition& route : appRoutes()) {
          if (route.fullWindow) continue;
          guardVisiting = look + QString::fromStdString(route.path);
          StrayWindowWatch watch;
          watch.mainWindow = window_.get();
          qApp->installEventFilter(&watch);
          go(route.path);
          qApp->removeEventFilter(&watch);
          const QString where = look + QString::fromStdString(route.path) + QStringLiteral(" (at ") +
                                QString::fromStdString(env_->router().currentLocation()) + QStringLiteral(")");
          for (const QString& stray : watch.strays) guard.note(where + QStringLiteral(": ") + stray + QStringLiteral(" opened as a window of its own"));
          guard.check(window_.get(), where, std::string(language) != "en");
          guardShot(*window_, look + guardRouteName(route.path));
          if (route.path == "/inventory") lookAtTheInventoryEnd(guard, where, look, std::string(language) != "en");
          if (route.path == "/pos") lookAtTheCustomerPicker(guard, where, look, std::string(language) != "en");
          if (route.path == "/inventory/purchase-invoice") {
            lookAtTheQuantityField(guard, where, look, std::string(language) != "en");
          }
          for (const GuardDialogOpener& opener : kGuardDialogs) {
            if (route.path == opener.route) openDialog(guard, opener, where, look, std::string(language) != "en");
          }
        }
        // The profile switcher, the full-window page every team opens, and back in as the owner.
        go("/profile-switcher");
        guard.check(window_.get(), look + QStringLiteral("/profile-switcher"), std::string(language) != "en");
        guardShot(*window_, look + QStringLiteral("profile_switcher"));
        auto* switcher = qobject_cast<ProfileSwitcherScreen*>(window_->currentPage());
        QVERIFY(switcher);
        switcher->chooseProfile(switcher->profiles().profiles().front());
        env_->settle();
        QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
      }
    }
    for (const QString& warning : fonts.warnings) guard.note(QStringLiteral("the fonts: ") + warning);
    // Every fault on a line of its own: the failure message alone would be cut.
    for (const QString& fault : guard.faults()) qInfo().noquote() << "guard fault:" << fault;
    QVERIFY2(guard.faults().isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(guard.faults().size())));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::WindowGuardTest)
#include "window_guard_test.moc"
