/*
 * Checks the settings row, card and switch on their own, without a router or the app environment.
 * The widgets are built from one fixed light theme held by the test class and read back through
 * their accessors. Clicks and keys go in as Qt events, so that the row's own press and release
 * handling is what runs.
 */
#include <QLabel>
#include <QLayout>
#include <QtTest>

#include "app/settings/settings_container.h"
#include "app/settings/settings_switch.h"
#include "app/settings/settings_tile.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

// The settings card and row every settings page is built from.
class SettingsComponentsTest : public QObject {
  Q_OBJECT

  ThemeData theme_ = AppTheme::forMode(ThemeMode::light, false);

 private slots:
  void aRowReactsOnlyWithAnAction() {
    int taps = 0;
    SettingsTile plain(theme_, QStringLiteral("App Version"), {.subtitle = QString(), .trailing = SettingsTile::Trailing::none});
    QVERIFY(!plain.isTappable());
    QVERIFY(!plain.trailingView());
    QVERIFY(plain.subtitleLabel()->isHidden());
    // Activating a row without an action must do no harm. Its subtitle label is hidden while empty
    // and appears once text arrives, so a value can be filled in late.
    plain.activate();
    plain.setSubtitle(QStringLiteral("v1.4.0 (12)"));
    QVERIFY(!plain.subtitleLabel()->isHidden());

    SettingsTile tile(theme_, QStringLiteral("Team"), {.subtitle = QStringLiteral("Manage team members and access"),
                                                        .iconName = QStringLiteral("users"),
                                                        .onTap = [&taps] { ++taps; }});
    // The size is fixed because the click positions depend on it: (200, 32) is the middle of the
    // row.
    tile.resize(400, 64);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QVERIFY(tile.isTappable());
    QVERIFY(tile.trailingView());  // the chevron
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(200, 32));
    QCoreApplication::processEvents();  // the action runs once the click is over
    QCOMPARE(taps, 1);
    QTest::keyClick(&tile, Qt::Key_Return);
    QCOMPARE(taps, 2);
    // A press that leaves the row before it is released does nothing.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(200, 32));
    // At x = 600 the release lies 200 pixels beyond the right edge of the 400-pixel row, so the
    // count stays at 2.
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(600, 32));
    QCoreApplication::processEvents();
    QCOMPARE(taps, 2);

    SettingsTile red(theme_, QStringLiteral("Sign Out"), {.titleColor = theme_.colors.error});
    QCOMPARE(red.titleLabel()->palette().color(QPalette::WindowText), ThemeStyle::color(theme_.colors.error));
  }

  void aCardHasATitleRowOnlyWithATitleAndDividersOnlyBetweenRows() {
    auto* first = new QWidget;
    auto* second = new QWidget;
    // The null entry is skipped and gets no divider of its own, so the result is first, a
    // one-pixel line, second.
    const std::vector<QWidget*> rows = SettingsContainer::withDividers(theme_, {first, nullptr, second});
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0], first);
    QCOMPARE(rows[2], second);
    QCOMPARE(rows[1]->height(), 1);
    QCOMPARE(SettingsContainer::withDividers(theme_, {first}).size(), size_t(1));

    SettingsContainer untitled(theme_, rows);
    QVERIFY(!untitled.titleRow());
    QCOMPARE(untitled.layout()->contentsMargins().bottom(), 24);
    SettingsContainer titled(theme_, {.title = QStringLiteral("System Settings"), .iconName = QStringLiteral("settings")},
                             {new QWidget});
    QVERIFY(titled.titleRow());
    // The order matters: the icon's label comes first, so the last one holds the title.
    const auto labels = titled.titleRow()->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);  // the icon and the title
    QCOMPARE(labels.last()->text(), QStringLiteral("System Settings"));
  }

  void theSwitchFlipsOnClick() {
    SettingsSwitch toggle(theme_, false);
    bool last = false;
    // The signal is watched as well as the state, since code that uses the switch learns of a flip
    // through it.
    connect(&toggle, &QAbstractButton::toggled, this, [&last](bool on) { last = on; });
    toggle.click();
    QVERIFY(toggle.isChecked());
    QVERIFY(last);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SettingsComponentsTest)
#include "settings_components_test.moc"
