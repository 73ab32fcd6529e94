#pragma once

// A screen test's world: the provider container set up by the program's own start-up code
// (appContainerOverrides) over a fresh folder tree, with the owner ("user-1",
// owner@example.com) signed in, the session prepared as at start-up (default organisation,
// chart of accounts), the seeded books of a small shop (fixtures/seeded_books.h: parties,
// products with batches, a few days of trading; `books()` tells their ids), the router, the
// theme and the catalogue of a chosen language.
// The desktop is faked: preferences and secure store in memory, a ManualScheduler on virtual
// time, a fixed FakeClock, an unreachable backend, no network.
//
//   ScreenTestEnvironment env;                          // English, light
//   env.books().customerIds[0]; env.orgId();           // what the seeded books hold
//   env.seed([](LocalStorageService& s, const std::string& orgId) { ... });  // more records
//   QWidget* screen = env.open("/inventory");          // built through the screen registry
//   QTest::mouseClick(...); env.settle();              // settle runs due tasks and Qt events
//   env.forEachLook(*screen, "inventory");             // screenshots, light and dark
//   env.setLanguage("ne"); env.setDark(true);          // restyles like the window does
//
// `context()` gives the ScreenContext a factory receives; after setDark/setLanguage the theme
// and catalogue it points at change in place, and widgets built with it should be built again
// (open() again) or get applyContext.

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/screen_context.h"
#include "app/shell/screen_registry.h"
#include "fixtures/seeded_books.h"

class QWidget;

namespace quellix {
class AppRouter;
class BackendClient;
class FakeClock;
class LocalStorageService;
class ManualScheduler;
class MemoryPreferences;
class MemorySecureStore;
class ProviderContainer;
}  // namespace quellix


namespace quellix::app {

class ScreenTestEnvironment {
 public:
  struct Options {
    std::string language = "en";
    bool dark = false;
    // False: nobody is signed in and the shared "unauthenticated" database is open, empty.
    bool signedIn = true;
    // False: only the default organisation and chart, no trading.
    bool seedBooks = true;
    int seededDays = 4;
    // The backend to talk to (a stand-in running in the test); none: an unreachable one.
    std::shared_ptr<BackendClient> client;
    // False: start at login is left as before the program registered its name and path.
    bool autostartRegistered = true;
  };

  ScreenTestEnvironment() : ScreenTestEnvironment(Options{}) {}
  explicit ScreenTestEnvironment(Options options);
  ~ScreenTestEnvironment();
  ScreenTestEnvironment(const ScreenTestEnvironment&) = delete;
  ScreenTestEnvironment& operator=(const ScreenTestEnvironment&) = delete;

  ScreenContext context() const;
  ProviderContainer& container();
  AppRouter& router();
  LocalStorageService& storage();
  // The organisation of the signed-in owner; empty when nobody is signed in.
  std::string orgId() const;
  // What the seeded books stored (empty ids without them).
  const testing::SeededBooks& books() const;
  ManualScheduler& scheduler();
  FakeClock& clock();
  MemoryPreferences& preferences();
  MemorySecureStore& secureStore();
  const ScreenRegistry& registry() const { return registry_; }

  // Adds records through the real services, then lets every provider see them.
  void seed(const std::function<void(LocalStorageService& storage, const std::string& orgId)>& add);

  // Goes to `location` and builds the top page's screen as the frame would (the registry's
  // factory, or null when the screen is not registered), shown in a 1280 x 800 window owned by
  // the environment. The previous screen is closed. `extra` is the page's object, as a screen
  // passes it to the router (a vendor for "/vendors/history").
  QWidget* open(const std::string& location, std::any extra = {});
  QWidget* shownScreen() const;

  // Runs the scheduler's due tasks and Qt's pending events until both are quiet.
  void settle();

  // Switch the look as the settings do (through the theme mode and language providers), which
  // restyles the whole application.
  void setDark(bool dark);
  void setLanguage(const std::string& languageCode);

  // Saves `widget` as "<name>_light.png" and "<name>_dark.png" into QUELLIX_SCREENSHOT_DIR,
  // restyling in between; `rebuild` (when given) runs after each switch and returns the widget
  // to shoot. Without it, a shot of the shown screen takes the new look as in the program: the
  // screen restyles itself or is built again (then shownScreen() is the new one). Other widgets
  // and dialogs keep their look: pass `rebuild` to open them again. Ends in the look it started
  // with.
  void forEachLook(QWidget& widget, const QString& name, const std::function<QWidget*()>& rebuild = {});

 private:
  // After a change of look: restyles or builds again the shown screen; returns what to shoot.
  QWidget* showLookOnScreen(QWidget* target);

  struct State;
  std::unique_ptr<State> state_;
  ScreenRegistry registry_;
};

}  // namespace quellix::app
