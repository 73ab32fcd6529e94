#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QFontInfo>
#include <QTest>
#include <optional>

#include "app/theme/app_theme.h"
#include "app/theme/locale_text_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

class ThemeTest : public QObject {
  Q_OBJECT

 private slots:
  void colourRolesOfBothThemes() {
    const ColorScheme light = AppTheme::lightTheme().colors;
    const ColorScheme dark = AppTheme::darkTheme().colors;
    struct Row {
      const char* role;
      std::optional<Argb> light, dark;
      std::optional<Argb> lightExpected, darkExpected;
    };
    const Row rows[] = {
        {"primary", light.primary, dark.primary, 0xFF111827, kWhite},
        {"onPrimary", light.onPrimary, dark.onPrimary, kWhite, 0xFF0A0A0A},
        {"primaryContainer", light.primaryContainer, dark.primaryContainer, 0xFFF3F4F6, 0xFF262626},
        {"onPrimaryContainer", light.onPrimaryContainer, dark.onPrimaryContainer, 0xFF111827, kWhite},
        {"secondary", light.secondary, dark.secondary, 0xFF4B5563, 0xFFA3A3A3},
        {"onSecondary", light.onSecondary, dark.onSecondary, kWhite, kBlack},
        {"secondaryContainer", light.secondaryContainer, dark.secondaryContainer, 0xFFF3F4F6, 0xFF262626},
        {"onSecondaryContainer", light.onSecondaryContainer, dark.onSecondaryContainer, 0xFF111827, kWhite},
        {"tertiary", light.tertiary, dark.tertiary, 0xFF3B82F6, 0xFF737373},
        {"onTertiary", light.onTertiary, dark.onTertiary, kWhite, std::nullopt},
        {"error", light.error, dark.error, 0xFFEF4444, 0xFFF87171},
        {"onError", light.onError, dark.onError, kWhite, 0xFF171717},
        {"surface", light.surface, dark.surface, kWhite, 0xFF171717},
        {"onSurface", light.onSurface, dark.onSurface, 0xFF111827, kWhite},
        {"surfaceContainer", light.surfaceContainer, dark.surfaceContainer, 0xFFF3F4F6, 0xFF262626},
        {"surfaceContainerHighest", light.surfaceContainerHighest, dark.surfaceContainerHighest, 0xFFF3F4F6,
         std::nullopt},
        {"onSurfaceVariant", light.onSurfaceVariant, dark.onSurfaceVariant, 0xFF4B5563, kGrey},
        {"outline", light.outline, dark.outline, 0xFFE5E7EB, std::nullopt},
        {"surfaceTint", light.surfaceTint, dark.surfaceTint, kTransparent, kTransparent},
        {"background", light.background, dark.background, kWhite, 0xFF121212},
        {"onBackground", light.onBackground, dark.onBackground, kBlack, kWhite},
        {"scaffold", AppTheme::lightTheme().scaffoldBackground, AppTheme::darkTheme().scaffoldBackground, 0xFFF9FAFB,
         0xFF0A0A0A},
        {"divider", AppTheme::lightTheme().divider, AppTheme::darkTheme().divider, 0xFFE5E7EB, 0xFF333333},
    };
    for (const Row& row : rows) {
      QVERIFY2(row.light == row.lightExpected, row.role);
      QVERIFY2(row.dark == row.darkExpected, row.role);
    }
    QVERIFY(!AppTheme::lightTheme().isDark());
    QVERIFY(AppTheme::darkTheme().isDark());

    QVERIFY(!AppTheme::forMode(ThemeMode::light, true).isDark());
    QVERIFY(AppTheme::forMode(ThemeMode::dark, false).isDark());
    QVERIFY(AppTheme::forMode(ThemeMode::system, true).isDark());
    QVERIFY(!AppTheme::forMode(ThemeMode::system, false).isDark());
  }

  void signalColoursAndTheirBlend() {
    QCOMPARE(AppTheme::lightTheme().customColors,
             (CustomColors{0xFF10B981, 0xFFF59E0B, 0xFF3B82F6, 0xFF37D075, 0xFF5170FF, 0xFF8B5CF6}));
    QCOMPARE(AppTheme::darkTheme().customColors,
             (CustomColors{0xFF34D399, 0xFFFBBF24, 0xFF60A5FA, 0xFF37D075, 0xFF5170FF, 0xFFA78BFA}));

    const CustomColors light = CustomColors::light();
    const CustomColors dark = CustomColors::dark();
    QCOMPARE(light.lerp(&dark, 0.0), light);
    QCOMPARE(light.lerp(&dark, 1.0), dark);
    QCOMPARE(light.lerp(nullptr, 0.5), light);
    // Half way from 0xFF10B981 to 0xFF34D399, channel by channel.
    QCOMPARE(light.lerp(&dark, 0.5).success, Argb{0xFF22C68D});
    // An overshooting curve clamps each channel instead of wrapping it.
    QCOMPARE(lerpArgb(0xFF00FF00, 0xFFFF0000, 1.5), Argb{0xFFFF0000});
  }

  void textThemeTypefaceAndColours() {
    const TextTheme light = AppTheme::lightTheme().textTheme;
    const TextTheme dark = AppTheme::darkTheme().textTheme;
    for (const TextStyle* style : light.styles()) QCOMPARE(style->family, std::string("Inter"));
    QCOMPARE(light.bodyMedium.color, std::optional<Argb>(0xFF111827));
    QCOMPARE(light.displayLarge.color, std::optional<Argb>(0xFF111827));
    QCOMPARE(dark.bodySmall.color, std::optional<Argb>(kWhite));
    QCOMPARE(dark.displaySmall.color, std::optional<Argb>(kWhite));
  }

  void localeFontsForTheThreeScripts() {
    TextTheme base = AppTheme::lightTheme().textTheme;
    base.titleLarge.weight = 700;
    base.bodySmall.weight = std::nullopt;

    const TextTheme hindi = buildLocaleTextTheme("hi", base);
    for (const TextStyle* style : hindi.styles()) {
      QCOMPARE(style->family, std::string("NotoSansDevanagari"));
      QCOMPARE(style->fallbackFamilies, (std::vector<std::string>{"NotoSansDevanagari", "NotoSansBengali"}));
      QVERIFY(style->weight.value() >= 500);
    }
    QCOMPARE(buildLocaleTextTheme("ne", base).bodyLarge.family, std::string("NotoSansDevanagari"));

    const TextTheme bangla = buildLocaleTextTheme("bn", base);
    QCOMPARE(bangla.titleLarge.weight, std::optional<int>(700));  // bold stays bold
    QCOMPARE(bangla.bodyMedium.weight, std::optional<int>(500));  // regular becomes medium
    QCOMPARE(bangla.bodySmall.weight, std::optional<int>(500));   // no weight reads as regular
    QCOMPARE(bangla.bodyMedium.family, std::string("NotoSansBengali"));
    QCOMPARE(bangla.bodyMedium.size, base.bodyMedium.size);
    QCOMPARE(bangla.bodyMedium.color, base.bodyMedium.color);

    for (const char* other : {"en", "es", "fr", ""}) QVERIFY(buildLocaleTextTheme(other, base) == base);
  }

  void styleSheetAndPaletteComeFromTheTheme() {
    const ThemeData light = AppTheme::lightTheme();
    const ThemeData dark = AppTheme::darkTheme();
    const QString lightSheet = ThemeStyle::styleSheet(light);
    const QString darkSheet = ThemeStyle::styleSheet(dark);
    QVERIFY(lightSheet != darkSheet);
    // Buttons: near-black with white text in the light look, the reverse in the dark one.
    QVERIFY(lightSheet.contains(QStringLiteral("QPushButton { background: rgba(17, 24, 39, 255); color: rgba(255, 255, 255, 255)")));
    QVERIFY(darkSheet.contains(QStringLiteral("QPushButton { background: rgba(255, 255, 255, 255); color: rgba(10, 10, 10, 255)")));
    QVERIFY(darkSheet.contains(QStringLiteral("border: 1px solid rgba(51, 51, 51, 255)")));
    // Text and outlined buttons have settings of their own only in the light look.
    QVERIFY(lightSheet.contains(QStringLiteral("variant=\"outlined\"")));
    QVERIFY(!darkSheet.contains(QStringLiteral("variant=\"outlined\"")));

    QCOMPARE(ThemeStyle::palette(light).color(QPalette::Window), QColor(0xF9, 0xFA, 0xFB));
    QCOMPARE(ThemeStyle::palette(dark).color(QPalette::Base), QColor(0x17, 0x17, 0x17));
    QCOMPARE(ThemeStyle::palette(dark).color(QPalette::Text), QColor(Qt::white));
  }

  void bothStyleSheetsParseAndStyleTheCommonWidgets() {
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      // The offscreen platform's own notices say nothing about the style sheet.
      if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QStringLiteral("This plugin does not support")))
        warnings << text;
    });
    for (const ThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
      ThemeStyle::apply(theme);
      QWidget page;
      page.setObjectName(QStringLiteral("page"));
      auto* layout = new QVBoxLayout(&page);
      auto* card = new QFrame;
      card->setProperty("card", true);
      auto* cardLayout = new QVBoxLayout(card);
      cardLayout->addWidget(new QLabel(QStringLiteral("Cash in hand")));
      auto* field = new QLineEdit;
      field->setPlaceholderText(QStringLiteral("Amount"));
      cardLayout->addWidget(field);
      layout->addWidget(card);
      layout->addWidget(new QPushButton(QStringLiteral("Save")));
      auto* outlined = new QPushButton(QStringLiteral("Cancel"));
      outlined->setProperty("variant", QStringLiteral("outlined"));
      layout->addWidget(outlined);
      auto* tabs = new QTabBar;
      tabs->addTab(QStringLiteral("Daily"));
      tabs->addTab(QStringLiteral("Monthly"));
      layout->addWidget(tabs);
      layout->addWidget(new QDateEdit);
      // A list long enough for its bar: the theme's thin bar with no arrows, not the platform's.
      auto* list = new QListWidget;
      for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("Ledger %1").arg(i));
      list->setFixedHeight(90);
      layout->addWidget(list);
      page.resize(360, 520);
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
      if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        page.grab().save(QString::fromLocal8Bit(folder) +
                         (theme.isDark() ? QStringLiteral("/theme_dark.png") : QStringLiteral("/theme_light.png")));
      }
      QCOMPARE(field->palette().color(QPalette::Base), ThemeStyle::color(theme.colors.surface));
      QScrollBar* bar = list->verticalScrollBar();
      QVERIFY(bar->isVisible());
      QCOMPARE(bar->width(), 10);
      QStyleOptionSlider slider;
      slider.initFrom(bar);
      slider.orientation = Qt::Vertical;
      slider.minimum = bar->minimum();
      slider.maximum = bar->maximum();
      slider.pageStep = bar->pageStep();
      QVERIFY2(bar->style()->subControlRect(QStyle::CC_ScrollBar, &slider, QStyle::SC_ScrollBarAddLine, bar).height() <= 0,
               "no arrow buttons");
    }
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QStringLiteral("; "))));
  }

  void applyingAThemeReachesTheApplication() {
    ThemeStyle::apply(AppTheme::darkTheme());
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x0A, 0x0A, 0x0A));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QMenu")));

    // The theme's family names reach the installed Noto faces.
    const TextTheme nepali = buildLocaleTextTheme("ne", AppTheme::lightTheme().textTheme);
    const QFont font = ThemeStyle::font(nepali.bodyMedium);
    // The installed face first, so no text is shaped with a face that lacks the script.
    QCOMPARE(font.families().first().toLower(), QStringLiteral("noto sans devanagari"));
    QVERIFY(font.families().contains(QStringLiteral("NotoSansDevanagari")));
    QCOMPARE(font.weight(), QFont::Medium);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans Devanagari"));

    ThemeStyle::apply(AppTheme::lightTheme(), "bn");
    QCOMPARE(QApplication::font().families().first().toLower(), QStringLiteral("noto sans bengali"));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans Bengali"));
    ThemeStyle::apply(AppTheme::lightTheme(), "en");
    QCOMPARE(QApplication::font().families().first(), QStringLiteral("Inter"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ThemeTest)
#include "theme_test.moc"
