#include <QLabel>
#include <QtTest>

#include "app/kit/quell_empty_state.h"
#include "core/accounting/accounting_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The environment every screen test starts from: the owner's prepared books in the program's
// own container, and route pages built as the frame builds them.
class ScreenEnvironmentTest : public QObject {
  Q_OBJECT

 private slots:
  void preparesTheOwnersBooks() {
    ScreenTestEnvironment env;
    QVERIFY(!env.orgId().empty());
    const auto ledgers = env.container().read(accountingServiceProvider)->getAllLedgers(env.orgId());
    QVERIFY2(!ledgers.empty(), "the chart of accounts is seeded");
    QCOMPARE(env.books().orgId, env.orgId());
    QCOMPARE(env.books().customerIds.size(), size_t(3));
    const ScreenContext context = env.context();
    QVERIFY(context.container && context.router && context.theme && context.l10n);
  }

  void opensARouteAsTheFrameWould() {
    ScreenTestEnvironment env;
    QWidget* screen = env.open("/dashboard/recent-activities");
    QCOMPARE(env.router().currentLocation(), std::string("/dashboard/recent-activities"));
    QVERIFY(screen != nullptr);
    // Until its screen is registered, a route shows the empty state with its page title.
    if (!env.registry().contains("RecentActivitiesScreen")) {
      auto* placeholder = qobject_cast<QuellEmptyState*>(screen);
      QVERIFY(placeholder != nullptr);
      QCOMPARE(placeholder->titleLabel()->text(), QStringLiteral("Recent Activities"));
    }
  }

  void switchesLookAndLanguage() {
    ScreenTestEnvironment env({.language = "ne", .dark = true});
    QVERIFY(env.context().theme->isDark());
    QCOMPARE(env.context().l10n->localeName(), std::string("ne"));
    env.setLanguage("es");
    env.setDark(false);
    QCOMPARE(env.context().l10n->localeName(), std::string("es"));
    QVERIFY(!env.context().theme->isDark());
    QCOMPARE(QString::fromUtf8(env.context().l10n->dashboard().data()), QStringLiteral("Panel"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ScreenEnvironmentTest)
#include "screen_environment_test.moc"
