#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/theme/display_preference_providers.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider_container.h"

namespace quellix::app {

namespace {

// A start-at-login facility whose answers and failures the test sets.
class FakeLaunchAtStartup final : public LaunchAtStartup {
 public:
  void setup(const std::string&, const std::string&) override {}
  bool isEnabled() override {
    if (failQuery) throw std::runtime_error("autostart folder unreadable");
    return enabled;
  }
  void enable() override {
    if (failChange) throw std::runtime_error("autostart folder read-only");
    enabled = true;
  }
  void disable() override {
    if (failChange) throw std::runtime_error("autostart folder read-only");
    enabled = false;
  }
  bool enabled = false;
  bool failQuery = false;
  bool failChange = false;
};

struct Fixture {
  std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
  std::shared_ptr<FakeLaunchAtStartup> startup = std::make_shared<FakeLaunchAtStartup>();
  std::unique_ptr<ProviderContainer> container;

  ProviderContainer& open() {
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(preferences),
        launchAtStartupProvider.overrideWithValue(startup),
    });
    return *container;
  }
};

}  // namespace

class DisplayPreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void themeModeIsReadFromItsStoredName() {
    struct Case {
      const char* stored;  // null: nothing stored
      ThemeMode expected;
    };
    const Case cases[] = {{nullptr, ThemeMode::light}, {"dark", ThemeMode::dark},  {"system", ThemeMode::system},
                          {"light", ThemeMode::light}, {"Dark", ThemeMode::light}, {"", ThemeMode::light}};
    for (const Case& c : cases) {
      Fixture f;
      if (c.stored) f.preferences->setString(kThemeModeKey, c.stored);
      QCOMPARE(f.open().read(themeModeProvider), c.expected);
    }
    // A value of another type reads as absent.
    Fixture f;
    f.preferences->setInt(kThemeModeKey, 2);
    QCOMPARE(f.open().read(themeModeProvider), ThemeMode::light);
  }

  void themeModeSurvivesARestartAndIsShownBeforeItIsStored() {
    Fixture f;
    f.open().notifier(themeModeProvider).setThemeMode(ThemeMode::dark);
    QCOMPARE(*f.preferences->getString(kThemeModeKey), std::string("dark"));
    QCOMPARE(f.open().read(themeModeProvider), ThemeMode::dark);

    f.preferences->setFailing(true);
    auto& container = *f.container;
    QVERIFY_THROWS_EXCEPTION(std::exception, container.notifier(themeModeProvider).setThemeMode(ThemeMode::system));
    QCOMPARE(container.read(themeModeProvider), ThemeMode::system);  // already shown
    QCOMPARE(*f.preferences->getString(kThemeModeKey), std::string("dark"));
  }

  void localeIsReadStoredAndShownOnlyOnceStored() {
    Fixture f;
    QCOMPARE(f.open().read(localeProvider).languageCode, std::string("en"));
    f.container->notifier(localeProvider).setLocale({"ne"});
    QCOMPARE(f.container->read(localeProvider).languageCode, std::string("ne"));
    QCOMPARE(*f.preferences->getString(kLocaleKey), std::string("ne"));

    f.preferences->setString(kLocaleKey, "fr");  // not offered, yet kept as stored
    QCOMPARE(f.open().read(localeProvider).languageCode, std::string("fr"));

    f.preferences->setFailing(true);
    auto& container = *f.container;
    QVERIFY_THROWS_EXCEPTION(std::exception, container.notifier(localeProvider).setLocale({"hi"}));
    QCOMPARE(container.read(localeProvider).languageCode, std::string("fr"));
  }

  void localeDisplayNames() {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "English"},           {"ne", "नेपाली (Nepali)"}, {"hi", "हिन्दी (Hindi)"},
        {"es", "Español (Spanish)"}, {"bn", "বাংলা (Bangla)"},   {"fr", "fr"},
    };
    for (const auto& [code, name] : cases) QCOMPARE(getLocaleDisplayName(code), std::string(name));
  }

  void startAtLoginFollowsTheSystemsAnswer() {
    Fixture f;
    f.startup->enabled = true;
    auto& container = f.open();
    QCOMPARE(container.read(startupProvider).value(), true);

    std::vector<AsyncValue<bool>> seen;
    auto subscription = container.listen(startupProvider, [&](const AsyncValue<bool>& value) { seen.push_back(value); });
    container.notifier(startupProvider).setStartupEnabled(false);
    QCOMPARE(f.startup->enabled, false);
    QVERIFY(!seen.empty());
    QVERIFY(seen.front().isLoading());
    QVERIFY(!seen.back().isLoading());
    QCOMPARE(seen.back().value(), false);
  }

  void startAtLoginFailuresBecomeTheErrorState() {
    Fixture f;
    f.startup->failQuery = true;
    auto& container = f.open();
    QVERIFY(container.read(startupProvider).hasError());
    QCOMPARE(container.read(startupProvider).errorMessage(), std::string("autostart folder unreadable"));

    f.startup->failQuery = false;
    f.startup->failChange = true;
    container.notifier(startupProvider).setStartupEnabled(true);
    QCOMPARE(container.read(startupProvider).errorMessage(), std::string("autostart folder read-only"));
    QCOMPARE(f.startup->enabled, false);
  }
};

}  // namespace quellix::app

QTEST_GUILESS_MAIN(quellix::app::DisplayPreferencesTest)
#include "display_preferences_test.moc"
