#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/quell_popup_menu_item.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/searchable_dropdown_state.h"
#include "app/kit/switch_indicator.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "kit_screenshot.h"

namespace quellix::app {

class InputControlsTest : public QObject {
  Q_OBJECT

  ThemeData theme_ = AppTheme::lightTheme();

 private slots:
  void initTestCase() { ThemeStyle::apply(theme_); }

  // A switch row built on a check box draws the theme's switch, not the platform's small box,
  // and a click still turns it.
  void aCheckBoxDrawnAsTheSwitch() {
    for (const ThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
      ThemeStyle::apply(theme);
      QCheckBox box;
      box.setStyleSheet(switchIndicatorSheet(theme));
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QCOMPARE(box.sizeHint(), QSize(44, 24));
      QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
      QVERIFY(box.isChecked());
    }
    ThemeStyle::apply(theme_);
  }

  void buttonColours() {
    ThemeData bare = theme_;
    bare.customColors = CustomColors{};
    const Argb red = 0xFFFF0000, white = kWhite, success = theme_.customColors.success;
    const Argb primary = theme_.colors.primary, onPrimary = theme_.colors.onPrimary;
    struct Row {
      const char* name;
      ButtonType type;
      std::optional<Argb> background, foreground;
      bool success;
      const ThemeData* theme;
      Argb accent, content;
    };
    const Row rows[] = {
        {"primary default", ButtonType::primary, {}, {}, false, &theme_, primary, onPrimary},
        {"primary background wins over success", ButtonType::primary, red, white, true, &theme_, red, white},
        {"primary success", ButtonType::primary, {}, {}, true, &theme_, success, onPrimary},
        {"success without signal colours", ButtonType::primary, {}, {}, true, &bare, primary, onPrimary},
        {"secondary ignores foreground", ButtonType::secondary, red, white, false, &theme_, red, red},
        {"text ignores background and success", ButtonType::text, red, {}, true, &theme_, kTransparent, primary},
        {"text foreground", ButtonType::text, {}, red, false, &theme_, kTransparent, red},
    };
    for (const Row& row : rows) {
      const auto colours = CustomButtonColors::resolve(row.type, row.background, row.foreground, row.success, *row.theme);
      QVERIFY2(colours.accent == row.accent && colours.content == row.content, row.name);
    }
  }

  void buttonPressesOnlyWithActionAndNotLoading() {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    int presses = 0;
    auto* live = new CustomButton(theme_, QStringLiteral("Save"),
                                  kitOptions<CustomButton::Options>([&](auto& o) { o.onPressed = [&] { ++presses; }; }));
    auto* inert = new CustomButton(theme_, QStringLiteral("Save"), {});
    auto* busy = new CustomButton(theme_, QStringLiteral("Save"),
                                  kitOptions<CustomButton::Options>([&](auto& o) {
                                    o.onPressed = [&] { ++presses; };
                                    o.loading = true;
                                    o.type = ButtonType::secondary;
                                  }));
    for (auto* b : {live, inert, busy}) layout->addWidget(b);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(live, Qt::LeftButton);
    QTest::mouseClick(inert, Qt::LeftButton);
    QTest::mouseClick(busy, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QVERIFY(!inert->isEnabled());
    QVERIFY(!busy->isEnabled());
    // A busy button shows only its spinner.
    QVERIFY(busy->text().isEmpty());
    QVERIFY(busy->spinner() && busy->spinner()->isVisible());
    QCOMPARE(busy->spinner()->colour(), busy->colors().accent);
    QVERIFY(!live->spinner());
    saveKitScreenshot(page, QStringLiteral("kit_buttons"));
  }

  void textFieldFiltersEditsAndValidatesOnRequest() {
    TextBuffer buffer;
    std::vector<QString> changes;
    CustomTextField field(
        theme_, kitOptions<CustomTextField::Options>([&](auto& o) {
          o.label = QStringLiteral("PIN");
          o.hint = QStringLiteral("Enter PIN");
          o.helperText = QStringLiteral("Four to six digits");
          o.buffer = &buffer;
          o.validator = [](const QString& t) -> std::optional<QString> {
            if (t.size() < 4) return QStringLiteral("Too short");
            return std::nullopt;
          };
          o.obscure = true;
          o.inputFilters = {[](const QString&, const QString& after) {
                              QString digits;
                              for (QChar c : after)
                                if (c.isDigit()) digits += c;
                              return digits;
                            },
                            [](const QString& before, const QString& after) {
                              return after.size() > 6 ? before : after;
                            }};
          o.onChanged = [&](const QString& t) { changes.push_back(t); };
        }));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.input()->setFocus();
    QTest::keyClicks(field.input(), QStringLiteral("1a2"));
    QCOMPARE(buffer.text(), QStringLiteral("12"));
    QCOMPARE(field.input()->text(), QStringLiteral("12"));
    // The refused letter reported nothing.
    QCOMPARE(changes, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("12")}));
    QVERIFY(field.errorLabel()->isHidden());  // not validated while typing

    QVERIFY(!field.validate());
    QCOMPARE(field.errorLabel()->text(), QStringLiteral("Too short"));
    QTest::keyClicks(field.input(), QStringLiteral("34567"));
    QCOMPARE(buffer.text(), QStringLiteral("123456"));  // the seventh digit is refused
    QVERIFY(field.validate());
    QVERIFY(field.errorLabel()->isHidden());

    buffer.setText(QStringLiteral("99"));
    QCOMPARE(field.input()->text(), QStringLiteral("99"));
    QCOMPARE(field.input()->echoMode(), QLineEdit::Password);
    saveKitScreenshot(field, QStringLiteral("kit_text_field"));
  }

  void dropdownOpensChoosesAndDismisses() {
    QWidget page;
    page.resize(400, 500);
    auto* layout = new QVBoxLayout(&page);
    std::vector<int> chosen;
    const std::vector<std::string> items{"Cash", "Card", "Bank"};
    auto* dropdown = QuellDropdown::of<std::string>(
        theme_, QStringLiteral("Payment"), items, std::string("Card"),
        [](const std::string& s) { return QString::fromStdString(s); },
        [&](const std::string& s) { chosen.push_back(s == "Cash" ? 0 : s == "Card" ? 1 : 2); });
    layout->addWidget(dropdown);
    layout->addStretch();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(dropdown->shownLabel(), QStringLiteral("Card"));
    // The theme's chevron, turned up while open; not a text triangle.
    auto* arrow = dropdown->findChild<QLabel*>(QStringLiteral("dropdownArrow"));
    QVERIFY(arrow && arrow->text().isEmpty() && !arrow->pixmap().isNull());
    const qint64 closedArrow = arrow->pixmap().cacheKey();

    QTest::mouseClick(dropdown->box(), Qt::LeftButton);
    QVERIFY(dropdown->isOpen());
    QVERIFY(arrow->pixmap().cacheKey() != closedArrow);
    QCOMPARE(dropdown->list()->count(), 3);
    QCOMPARE(dropdown->list()->width(), dropdown->box()->width());
    QVERIFY(dropdown->list()->item(1)->font().weight() == QFont::DemiBold);
    QVERIFY(dropdown->list()->item(0)->font().weight() != QFont::DemiBold);
    // The current value's row is the tinted one.
    QVERIFY(dropdown->list()->item(1)->isSelected() && !dropdown->list()->item(0)->isSelected());
    saveKitScreenshot(page, QStringLiteral("kit_dropdown_open"));
    QTest::mouseClick(dropdown->box(), Qt::LeftButton);  // a second tap closes
    QVERIFY(!dropdown->isOpen());

    dropdown->open();
    QListWidget* list = dropdown->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(chosen, std::vector<int>{2});
    QVERIFY(!dropdown->isOpen());
    QCOMPARE(dropdown->shownLabel(), QStringLiteral("Card"));  // the screen rebuilds with the new value

    dropdown->open();
    QWidget* layer = dropdown->list()->parentWidget();
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(390, 490));
    QVERIFY(!dropdown->isOpen());
    QCOMPARE(chosen.size(), std::size_t{1});

    // Removed while open: its floating list goes with it.
    dropdown->open();
    QPointer<QListWidget> floating = dropdown->list();
    delete dropdown;
    QVERIFY(floating.isNull());
  }

  void dropdownValueOutsideItems() {
    QuellDropdown dropdown(theme_, QStringLiteral("Unit"), {QStringLiteral("kg"), QStringLiteral("pcs")}, -1,
                           QStringLiteral("litre"), nullptr);
    dropdown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dropdown));
    QCOMPARE(dropdown.shownLabel(), QStringLiteral("litre"));
    dropdown.open();
    for (int i = 0; i < dropdown.list()->count(); ++i) {
      QVERIFY(dropdown.list()->item(i)->font().weight() != QFont::DemiBold);
    }
    dropdown.close();
  }

  void searchableOptionsAreTheFirstFiftyPassing() {
    // Items 0..119; the filter passes the 70 items from 30 on.
    const auto filter = [](std::size_t i, const std::string&) { return i >= 30 && i < 100; };
    const auto all = SearchableDropdownState::options(120, "", filter);
    QCOMPARE(all.size(), std::size_t{50});
    QCOMPARE(all.front(), std::size_t{0});
    const auto some = SearchableDropdownState::options(120, "x", filter);
    QCOMPARE(some.size(), std::size_t{50});
    QCOMPARE(some.front(), std::size_t{30});
    QCOMPARE(some.back(), std::size_t{79});
    QVERIFY(SearchableDropdownState::options(120, "x", [](std::size_t, const std::string&) { return false; }).empty());
    // The typed text reaches the filter untrimmed.
    std::string seen;
    SearchableDropdownState::options(1, " a ", [&](std::size_t, const std::string& t) {
      seen = t;
      return true;
    });
    QCOMPARE(seen, std::string(" a "));
  }

  void searchableDropdownChoosesClearsAndFollowsTheScreen() {
    QWidget page;
    page.resize(400, 500);
    auto* layout = new QVBoxLayout(&page);
    QStringList names;
    for (int i = 0; i < 120; ++i) names << QStringLiteral("Customer %1").arg(i);
    std::vector<std::optional<int>> reports;
    auto* dropdown = new SearchableDropdown(
        theme_, kitOptions<SearchableDropdown::Options>([&](auto& o) {
          o.labels = names;
          o.filter = [&](int i, const QString& typed) { return names[i].contains(typed, Qt::CaseInsensitive); };
          o.value = 3;
          o.onChanged = [&](std::optional<int> v) { reports.push_back(v); };
          o.validator = [](std::optional<int> v) -> std::optional<QString> {
            if (!v) return QStringLiteral("Choose a customer");
            return std::nullopt;
          };
          o.hint = QStringLiteral("Search customers");
        }));
    layout->addWidget(dropdown);
    layout->addStretch();
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QCOMPARE(dropdown->input()->text(), QStringLiteral("Customer 3"));
    QVERIFY(dropdown->clearButton()->isVisible());

    // Clearing the text reports none exactly once.
    dropdown->input()->setFocus();
    QTest::mouseClick(dropdown->clearButton(), Qt::LeftButton);
    QCOMPARE(reports, (std::vector<std::optional<int>>{std::nullopt}));
    QVERIFY(!dropdown->value());
    QVERIFY(dropdown->input()->hasFocus());
    QVERIFY(dropdown->optionsOpen());
    QCOMPARE(dropdown->optionsList()->count(), 50);
    QVERIFY(dropdown->errorLabel()->isHidden());  // the form has not validated yet
    QVERIFY(!dropdown->validate());
    QCOMPARE(dropdown->errorLabel()->text(), QStringLiteral("Choose a customer"));

    // Typing filters; Enter takes the highlighted option, moved down by one.
    QTest::keyClicks(dropdown->input(), QStringLiteral("er 11"));
    QCOMPARE(dropdown->optionsList()->count(), 11);  // 11, 110..119
    saveKitScreenshot(page, QStringLiteral("kit_searchable_dropdown"));
    QTest::keyClick(dropdown->input(), Qt::Key_Down);
    QTest::keyClick(dropdown->input(), Qt::Key_Return);
    QCOMPARE(reports.back(), std::optional<int>(110));
    QCOMPARE(dropdown->input()->text(), QStringLiteral("Customer 110"));
    QVERIFY(!dropdown->optionsOpen());
    QVERIFY(dropdown->validate());

    // Typing without choosing keeps the value.
    QTest::keyClick(dropdown->input(), Qt::Key_Backspace);
    QCOMPARE(dropdown->value(), std::optional<int>(110));

    // Nothing passes: nothing opens.
    QTest::keyClicks(dropdown->input(), QStringLiteral("zzz"));
    QVERIFY(!dropdown->optionsOpen());

    // A tap on a row chooses it too.
    dropdown->input()->selectAll();
    QTest::keyClicks(dropdown->input(), QStringLiteral("customer 4"));
    QListWidget* options = dropdown->optionsList();
    QVERIFY(options);
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {}, options->visualItemRect(options->item(2)).center());
    QCOMPARE(reports.back(), std::optional<int>(41));
    QCOMPARE(dropdown->input()->text(), QStringLiteral("Customer 41"));

    const auto reported = reports.size();
    dropdown->setValue(7);
    QCOMPARE(dropdown->input()->text(), QStringLiteral("Customer 7"));
    dropdown->setValue(std::nullopt);
    QCOMPARE(dropdown->input()->text(), QString());
    QCOMPARE(reports.size(), reported);  // the screen's own changes are not reported back
  }

  // The arrow of a drop-down, the searchable one's and the toolkit's under the application's
  // sheet, lies inside the field's outline, clear of the text.
  void dropDownArrowsSitInsideTheirFields() {
    QWidget page;
    page.resize(400, 300);
    auto* layout = new QVBoxLayout(&page);
    auto* prefix = new QLabel(QStringLiteral("#"));
    auto* searchable = new SearchableDropdown(theme_, kitOptions<SearchableDropdown::Options>([&](auto& o) {
                                                o.labels = QStringList{QStringLiteral("Nabil Bank")};
                                                o.prefix = prefix;
                                                o.hint = QStringLiteral("Search vendors...");
                                              }));
    // The drop-down first, so the searchable one does not take the focus and open its list over it.
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("pcs"), QStringLiteral("box of twelve")});
    layout->addWidget(combo);
    layout->addWidget(searchable);
    layout->addStretch();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    auto* box = searchable->findChild<QFrame*>(QStringLiteral("searchableBox"));
    QVERIFY2(box, "the searchable drop-down draws one outline around its parts");
    auto* arrow = searchable->findChild<QLabel*>(QStringLiteral("searchableArrow"));
    QVERIFY(arrow && arrow->isVisible() && !arrow->pixmap().isNull());
    for (QWidget* part : std::initializer_list<QWidget*>{prefix, searchable->input(), arrow}) {
      QVERIFY2(box->isAncestorOf(part) && box->rect().contains(QRect(part->mapTo(box, QPoint()), part->size())),
               part->metaObject()->className());
    }

    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect arrowRect = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    const QRect textRect =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    QVERIFY2(combo->rect().adjusted(1, 1, -1, -1).contains(arrowRect),
             qPrintable(QStringLiteral("the arrow at %1,%2 %3x%4 in %5x%6")
                            .arg(arrowRect.x()).arg(arrowRect.y()).arg(arrowRect.width()).arg(arrowRect.height())
                            .arg(combo->width()).arg(combo->height())));
    QVERIFY(!textRect.intersects(arrowRect));
    QVERIFY(qAbs(arrowRect.center().y() - combo->rect().center().y()) <= 2);
    saveKitScreenshot(page, QStringLiteral("kit_drop_down_arrows"));
  }

  void searchFieldClearButtonAndBuffers() {
    std::vector<QString> changes;
    QuellSearchField plain(theme_, QStringLiteral("Search"), [&](const QString& t) { changes.push_back(t); });
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QTest::keyClicks(plain.input(), QStringLiteral("ab"));
    QCOMPARE(changes, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("ab")}));
    QVERIFY(!plain.clearButton()->isVisible());  // the flag is off

    TextBuffer buffer;
    changes.clear();
    QuellSearchField field(theme_, QStringLiteral("Search"), [&](const QString& t) { changes.push_back(t); }, &buffer,
                           true);
    field.resize(300, 50);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QVERIFY(!field.clearButton()->isVisible());
    buffer.setText(QStringLiteral("rice"));  // the screen's own text shows the button too
    QCOMPARE(field.input()->text(), QStringLiteral("rice"));
    QVERIFY(field.clearButton()->isVisible());
    saveKitScreenshot(field, QStringLiteral("kit_search_field"));
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    QCOMPARE(changes, std::vector<QString>{QString()});
    QCOMPARE(buffer.text(), QString());
    QVERIFY(!field.clearButton()->isVisible());

    // Switching buffers: the caller's is let go, an own one is deleted when replaced.
    field.setBuffer(nullptr);
    QVERIFY(field.ownsBuffer());
    QPointer<TextBuffer> own = field.buffer();
    buffer.setText(QStringLiteral("ignored"));
    QCOMPARE(field.input()->text(), QString());
    TextBuffer other;
    other.setText(QStringLiteral("tea"));
    field.setBuffer(&other);
    QVERIFY(own.isNull());
    QVERIFY(!field.ownsBuffer());
    QCOMPARE(field.input()->text(), QStringLiteral("tea"));
  }

  void popupMenuItemReportsItsValueAndCloses() {
    QMenu menu;
    auto* label = new QLabel(QStringLiteral("Edit"));
    auto* item = new QuellPopupMenuItem(theme_, QVariant(QStringLiteral("edit")), label, &menu);
    menu.addAction(item);
    QSignalSpy chosen(item, &QuellPopupMenuItem::chosen);
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QWidget* entry = menu.findChild<QWidget*>(QStringLiteral("popupEntry"));
    QVERIFY(entry);
    QVERIFY(entry->height() >= QuellPopupMenuItem::kHeight);
    saveKitScreenshot(menu, QStringLiteral("kit_popup_menu"));
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("edit"));
    QTRY_VERIFY(!menu.isVisible());
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::InputControlsTest)
#include "input_controls_test.moc"
