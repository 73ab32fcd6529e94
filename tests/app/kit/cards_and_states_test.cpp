#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/dashboard_card_title.h"
#include "app/kit/desktop_layout_wrapper.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_hover_card.h"
#include "app/kit/quell_list_tile.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_section_header.h"
#include "app/kit/section_header_style.h"
#include "app/kit/watermark_panel.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "kit_screenshot.h"

namespace quellix::app {

class CardsAndStatesTest : public QObject {
  Q_OBJECT

  ThemeData theme_ = AppTheme::lightTheme();

  QIcon someIcon() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
  }

 private slots:
  void initTestCase() { ThemeStyle::apply(theme_); }

  // A card's faint picture is drawn whole in the corner its content leaves free, never in pieces
  // between the content's texts.
  void watermarkKeepsClearOfTheContent() {
    WatermarkPanel panel(QStringLiteral("wallet"), theme_.colors.primary, 0.5);
    panel.resize(400, 300);
    auto* name = new QLabel(QStringLiteral("Rent"), &panel);
    auto* amount = new QLabel(QStringLiteral("4.67M (99.7%)"), &panel);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    struct Case {
      const char* what;
      QRect name, amount;
      int side;  // of the picture, 0 when there is no room for it
    };
    for (const Case& c : {Case{"a free corner: the whole share", {16, 16, 80, 20}, {120, 16, 80, 20}, 150},
                          Case{"a legend row across it: below the row", {220, 170, 60, 20}, {320, 170, 70, 20}, 110},
                          Case{"a row at the bottom: no picture", {16, 270, 100, 20}, {250, 270, 140, 20}, 0}}) {
      name->setGeometry(c.name);
      amount->setGeometry(c.amount);
      const QRect picture = panel.pictureRect();
      QCOMPARE(picture.width(), c.side);
      if (c.side == 0) continue;
      QCOMPARE(picture.height(), picture.width());
      QCOMPARE(picture.bottomRight(), panel.rect().bottomRight());
      QVERIFY2(!picture.intersects(c.name) && !picture.intersects(c.amount), c.what);
    }
  }

  void cardTapsOnlyWithAnAction() {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    int taps = 0;
    auto* still = new QuellCard(theme_, new QLabel(QStringLiteral("Still")));
    auto* tappable = new QuellCard(theme_, new QLabel(QStringLiteral("Tap")), kitOptions<QuellCard::Options>([&](auto& o) { o.onTap = [&] { ++taps; }; }));
    QuellCard::Options custom;
    custom.colour = theme_.colors.primaryContainer;
    custom.border = QuellCard::Border{2, theme_.colors.primary};
    custom.elevation = 4;
    auto* styled = new QuellCard(theme_, new QLabel(QStringLiteral("Styled")), custom);
    for (auto* c : {still, tappable, styled}) layout->addWidget(c);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(still, Qt::LeftButton);
    QTest::mouseClick(tappable, Qt::LeftButton);
    QCOMPARE(taps, 1);
    QVERIFY(!still->isTappable());
    QCOMPARE(still->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(tappable->cursor().shape(), Qt::PointingHandCursor);
    // A press released outside the card is no tap.
    QTest::mousePress(tappable, Qt::LeftButton);
    QTest::mouseRelease(tappable, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(taps, 1);

    QCOMPARE(still->colour(), theme_.colors.surface);
    QCOMPARE(still->border().colour, theme_.divider);
    QCOMPARE(still->elevation(), 0.0);
    QCOMPARE(still->layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    QCOMPARE(styled->colour(), theme_.colors.primaryContainer);
    QCOMPARE(styled->border().width, 2.0);
    QVERIFY(styled->graphicsEffect());
    saveKitScreenshot(page, QStringLiteral("kit_cards"));
  }

  void listTileStandard() {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    int taps = 0;
    auto* subtitleView = new QLabel(QStringLiteral("Custom subtitle"));
    auto* withBoth = QuellListTile::standard(theme_, QStringLiteral("Sita Traders"), nullptr,
                                             kitOptions<QuellListTile::StandardOptions>([&](auto& o) {
                                               o.initials = QStringLiteral("ST");
                                               o.onTap = [&] { ++taps; };
                                               o.subtitleText = QStringLiteral("ignored");
                                               o.subtitleWidget = subtitleView;
                                             }));
    auto* plain = QuellListTile::standard(theme_, QStringLiteral("Ram Stores"), new QLabel(QStringLiteral("Rs 10")),
                                          kitOptions<QuellListTile::StandardOptions>([](auto& o) {
                                            o.initials = QStringLiteral("RS");
                                            o.subtitleText = QStringLiteral("9800");
                                          }));
    layout->addWidget(withBoth);
    layout->addWidget(plain);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(withBoth->subtitleView(), subtitleView);
    QVERIFY(page.findChildren<QLabel*>().size() > 0);
    for (auto* label : withBoth->findChildren<QLabel*>()) QVERIFY(label->text() != QStringLiteral("ignored"));
    QCOMPARE(withBoth->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(withBoth, Qt::LeftButton);
    QTest::mouseClick(plain, Qt::LeftButton);
    QCOMPARE(taps, 1);
    QVERIFY(plain->trailingView());
    QCOMPARE(plain->border().colour, withOpacity(theme_.divider, 0.10));
    QCOMPARE(plain->layout()->contentsMargins(), QMargins());
    saveKitScreenshot(page, QStringLiteral("kit_list_tiles"));
  }

  void sectionHeaderStyles() {
    const TextTheme& t = theme_.textTheme;
    struct Row {
      const char* name;
      std::optional<Argb> colour;
      bool icon, compact;
      Argb expectedColour;
      TextStyle style;
      bool capitals;
      int left, top, bottom;
    };
    const Row rows[] = {
        {"plain", {}, false, false, theme_.colors.primary, t.labelMedium, true, 8, 16, 8},
        {"with icon", {}, true, false, theme_.colors.primary, t.titleMedium, false, 0, 8, 16},
        {"compact", {}, false, true, theme_.colors.secondary, t.titleSmall, false, 0, 0, 8},
        {"given colour", 0xFFFF0000, true, true, 0xFFFF0000, t.titleSmall, false, 0, 0, 8},
    };
    for (const Row& row : rows) {
      const auto s = SectionHeaderStyle::resolve(theme_, row.colour, row.icon, row.compact);
      QVERIFY2(s.colour == row.expectedColour && s.text == row.style && s.capitals == row.capitals &&
                   s.marginLeft == row.left && s.marginTop == row.top && s.marginBottom == row.bottom,
               row.name);
    }

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* plain = new QuellSectionHeader(theme_, QStringLiteral("Contact details"), kitOptions<QuellSectionHeader::Options>([](auto& o) { o.divider = true; }));
    auto* withIcon = new QuellSectionHeader(theme_, QStringLiteral("Contact details"), kitOptions<QuellSectionHeader::Options>([&](auto& o) { o.icon = someIcon(); }));
    auto* compact = new QuellSectionHeader(theme_, QStringLiteral("Contact details"), kitOptions<QuellSectionHeader::Options>([](auto& o) { o.compact = true; }));
    for (auto* h : {plain, withIcon, compact}) layout->addWidget(h);
    layout->addWidget(new DashboardCardTitle(theme_, QStringLiteral("Sales this week"), new QLabel(QStringLiteral("7d"))));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(plain->titleLabel()->text(), QStringLiteral("CONTACT DETAILS"));
    QCOMPARE(withIcon->titleLabel()->text(), QStringLiteral("Contact details"));
    QCOMPARE(compact->titleLabel()->text(), QStringLiteral("Contact details"));
    QVERIFY(plain->dividerLine() && !withIcon->dividerLine());
    saveKitScreenshot(page, QStringLiteral("kit_headers"));
  }

  void layoutWrapperWidths() {
    struct Row {
      LayoutMode mode;
      int available, x, width;
    };
    const Row rows[] = {
        {LayoutMode::centered, 1400, 400, 600},
        {LayoutMode::centered, 500, 0, 500},
        {LayoutMode::fullWidth, 1400, 100, 1200},
        {LayoutMode::fullWidth, 900, 0, 900},
    };
    for (const Row& row : rows) {
      const auto g = DesktopLayoutGeometry::place(row.mode, row.available);
      QCOMPARE(g.x, row.x);
      QCOMPARE(g.width, row.width);
    }
    DesktopLayoutWrapper wrapper(new QLabel(QStringLiteral("Form")), LayoutMode::centered);
    wrapper.resize(1400, 800);
    wrapper.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
    QCOMPARE(wrapper.column()->geometry(), QRect(400, 0, 600, 800));
    QCOMPARE(wrapper.column()->layout()->contentsMargins().left(), 24);
    wrapper.resize(500, 800);
    QCOMPARE(wrapper.column()->geometry(), QRect(0, 0, 500, 800));

    // A page that scrolls inside itself (here behind a stack of states) takes the page's whole
    // height; a plain form keeps its own.
    auto* form = new QLabel(QStringLiteral("Form"));
    auto* scrolling = new QWidget;
    auto* states = new QStackedWidget;
    states->addWidget(new QScrollArea);
    (new QVBoxLayout(scrolling))->addWidget(states);
    for (QWidget* content : {static_cast<QWidget*>(form), scrolling}) {
      DesktopLayoutWrapper page(content, LayoutMode::fullWidth);
      page.resize(1000, 800);
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      if (content == form) QVERIFY(content->height() < 100);
      else QCOMPARE(content->height(), 800);
    }
  }

  void statePanels() {
    QWidget page;
    page.resize(900, 700);
    auto* layout = new QHBoxLayout(&page);
    auto* bare = new QuellEmptyState(theme_, QStringLiteral("No customers"), QStringLiteral("Add one to start"));
    auto* simple = new QuellEmptyState(theme_, QStringLiteral("No sales"), QStringLiteral("Nothing today"),
                                       kitOptions<QuellEmptyState::Options>([&](auto& o) {
                                         o.icon = someIcon();
                                         o.variant = QuellEmptyState::Variant::simple;
                                       }));
    auto* compact = new QuellEmptyState(theme_, QStringLiteral("Empty"), QStringLiteral("None"),
                                        kitOptions<QuellEmptyState::Options>([&](auto& o) {
                                         o.icon = someIcon();
                                         o.variant = QuellEmptyState::Variant::compact;
                                       }));
    auto* error = new QuellErrorState(theme_, QStringLiteral("The database could not be read."));
    auto* loading = new QuellLoadingState(theme_, QStringLiteral("Loading customers"));
    auto* quiet = new QuellLoadingState(theme_);
    for (QWidget* w : std::initializer_list<QWidget*>{bare, simple, compact, error, loading, quiet}) layout->addWidget(w);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QVERIFY(!bare->badge());
    QCOMPARE(bare->titleLabel()->text(), QStringLiteral("No customers"));
    QVERIFY(bare->card());
    QCOMPARE(bare->card()->height(), 420);
    QVERIFY(simple->badge() && !simple->card());
    QCOMPARE(simple->badge()->width(), 96);
    QCOMPARE(compact->badge()->width(), 48);
    QCOMPARE(error->messageLabel()->text(), QStringLiteral("The database could not be read."));
    QCOMPARE(loading->messageLabel()->text(), QStringLiteral("Loading customers"));
    QVERIFY(!quiet->messageLabel());
    QVERIFY(quiet->spinner()->isVisible());
    saveKitScreenshot(page, QStringLiteral("kit_state_panels"));

    QuellHoverCard hover(theme_, new QLabel(QStringLiteral("Quick action")));
    QCOMPARE(hover.cursor().shape(), Qt::ArrowCursor);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::CardsAndStatesTest)
#include "cards_and_states_test.moc"
