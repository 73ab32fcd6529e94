// The real program's window, offscreen or on a display, on large books: each case is one
// interaction a person does, timed from the triggering event to the end of the repaint that
// follows it (every Qt event it caused, paints and work handed back from other threads included,
// processed).
//
//   QUELLIX_SCREEN_BOOKS=DIR screens_bench [--benchmark_filter=...]
//   QUELLIX_SCREEN_BOOKS=DIR QT_QPA_PLATFORM=xcb DISPLAY=:1 screens_bench    # a real X window
//
// DIR is a folder quellix_gen made (`--size 1M --products 100k` for the large shop); the books are
// copied to a temporary folder first (opening writes to them). The program starts as on a
// desktop with no saved session: its .env names an unreachable backend, the language is Nepali,
// the look dark. Routes are opened through the router, as the sidebar and the buttons do.
// Each case reports p50_ms and p95_ms of its iterations, and (busy_after_ms) the CPU the program
// used in the second after it, left alone. Animations of a fixed length are taken to their end as
// soon as they run (animations_cut: how many per iteration), so they do not count.
#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <sys/resource.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/accounting/journal_entries_screen.h"
#include "app/all_screens.h"
#include "app/auth/profile_switcher_screen.h"
#include "app/dashboard/daily_summary.h"
#include "app/dashboard/notification_menu.h"
#include "app/inventory/product_catalog_screen.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/inventory/stock_history_screen.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/tab_selection_controller.h"
#include "app/parties/add_party_dialog.h"
#include "app/parties/customer_history_dialog.h"
#include "app/parties/vendor_payment_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/pos/product_grid_model.h"
#include "app/reports/financial_report_screen.h"
#include "app/reports/statement_tabs.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/shell/app_look.h"
#include "app/shell/app_startup.h"
#include "app/shell/main_window.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/locale_notifier.h"
#include "app/theme/theme_mode_notifier.h"
#include "app/transactions/global_transactions_screen.h"
#include "app/transactions/tax_activities_screen.h"
#include "app/transactions/tax_entry_model.h"
#include "app/transactions/transaction_group_model.h"
#include "app/vouchers/cash_and_bank_dashboard_screen.h"
#include "core/accounting/transaction_list_providers.h"
#include "core/db/collection.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/model/customer.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/navigation/app_router.h"
#include "core/navigation/app_router_provider.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/user_folders.h"
#include "core/screens/transactions/global_transactions_state.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/organization_sync_providers.h"
#include "core/storage/profile_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/date_time.h"
#include "support/latency_percentiles.h"

namespace {

namespace fs = std::filesystem;
using namespace quellix;
using namespace quellix::app;
using SteadyClock = std::chrono::steady_clock;

// The longest the window's thread was busy in one go (one pass over the events waiting, or the
// triggering call itself) since `startBlocks()`: how long a key pressed then would have waited.
double longestBlockMs = 0;
void startBlocks() { longestBlockMs = 0; }
void noteBlock(SteadyClock::time_point since) {
  longestBlockMs = std::max(longestBlockMs, bench::millisecondsBetween(since, SteadyClock::now()));
}

// The animations the design gives a fixed length (the sidebar's 200 ms colour change, a section
// opening, the theme button's turn, a chart's bars growing) are not counted: each running animation is taken to its end
// as soon as it is seen, its last frame and whatever its end sets off then processed like any
// other event. The figures are thus the work an interaction causes, not the length of its motion.
int animationsCut = 0;
void finishAnimationsUnder(const QObject& owner) {
  for (QAbstractAnimation* animation : owner.findChildren<QAbstractAnimation*>()) {
    if (animation->state() != QAbstractAnimation::Running || animation->group() != nullptr) continue;
    const int length = animation->totalDuration();
    if (length <= 0) continue;  // endless ones (a spinner) have no end to take them to
    animation->setCurrentTime(length);
    ++animationsCut;
  }
}
void finishAnimations() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    finishAnimationsUnder(*top);
    // A chart's animations belong to the items of its scene, which are no widget's children.
    for (QGraphicsView* view : top->findChildren<QGraphicsView*>()) {
      if (view->scene() == nullptr || !view->isVisible()) continue;
      for (QGraphicsItem* item : view->scene()->items()) {
        if (QGraphicsObject* object = item->toGraphicsObject()) finishAnimationsUnder(*object);
      }
    }
  }
}

// One pass over the events waiting; false when there were none.
bool processWaiting() {
  const SteadyClock::time_point start = SteadyClock::now();
  QCoreApplication::sendPostedEvents();
  // Outside a running event loop Qt keeps what deleteLater() was asked for until told: the
  // program's loop would have deleted the pages it left by now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const bool any = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
  if (any) finishAnimations();
  noteBlock(start);
  return any;
}

// Processes every event until the program is quiet, and returns when the last one was handled:
// quiet means nothing arrived for `quietMs` after it (work handed to other threads posts its
// result back within that, a periodic timer of a second rarely falls inside it).
SteadyClock::time_point settle(int quietMs = 8) {
  SteadyClock::time_point last = SteadyClock::now();
  const SteadyClock::time_point giveUp = last + std::chrono::seconds(30);
  while (SteadyClock::now() < giveUp) {
    if (processWaiting()) {
      last = SteadyClock::now();
      continue;
    }
    if (SteadyClock::now() - last > std::chrono::milliseconds(quietMs)) break;
  }
  return last;
}

// Processes events until `done` holds (or a minute passed); returns when it first held.
template <typename Done>
SteadyClock::time_point waitUntil(Done done) {
  const SteadyClock::time_point giveUp = SteadyClock::now() + std::chrono::seconds(60);
  while (!done() && SteadyClock::now() < giveUp) {
    if (!processWaiting()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return SteadyClock::now();
}

// Closes every dialog open over the window, as its close button would.
void closeDialogs(QWidget& window) {
  for (QuellDialogOverlay* overlay : window.findChildren<QuellDialogOverlay*>()) {
    if (!overlay->isFinished()) overlay->finish(std::nullopt);
  }
  settle();
}

// The name the benchmark's program listens on for a second start: one per process.
QString benchInstanceName() { return QStringLiteral("quellix-screens-bench-%1").arg(QCoreApplication::applicationPid()); }

class BenchStartup : public AppStartup {
 public:
  explicit BenchStartup(fs::path root)
      : AppStartup({QStringLiteral("quellix-ledger")}, registerAllScreens), root_(std::move(root)) {}

 protected:
  DotEnvLocations dotEnvLocations() override { return DotEnvLocations::forExecutable(root_ / "work", root_ / "bin"); }
  QString instanceName() override { return benchInstanceName(); }
  void openPlatform(AppServices& services) override {
    AppStartup::openPlatform(services);
    services.folders = std::make_shared<UserFolders>(UserFolders::underRoot(root_ / "books"));
    services.secureStore = std::make_shared<MemorySecureStore>();
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setString(kLocaleKey, "ne");
    services.preferences = preferences;
  }
  // The generator's books, opened as the program opens the books of whoever is signed in.
  void openDatabase(LocalStorageService& storage, const std::optional<std::string>&) override {
    storage.init(std::string("gen"));
  }
  void showWindow(MainWindow& window) override {
    window.resize(1440, 900);
    window.show();
    // Focus follows a person's clicks only in the active window.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
  }

 private:
  fs::path root_;
};

// The program, started once for all cases.
class Program {
 public:
  // Made once and left to the end of the process: the window must not outlive the application
  // object, which the benchmark's main owns. The copy of the books goes when the application does.
  static Program& get() {
    static Program* program = new Program;
    return *program;
  }

  ProviderContainer& container() { return *startup_->container(); }
  MainWindow& window() { return *startup_->window(); }
  AppRouter& router() { return *container().read(appRouterProvider); }

  // How many products the catalogue lists (the active ones).
  int activeProducts() {
    return static_cast<int>(
        container().read(localStorageServiceProvider)->database().collection<Product>().filter().isActiveEqualTo().count());
  }

  // Goes to a neutral page first (untimed), then times going to `location`.
  double timeOpen(const std::string& location, std::any extra = {}) {
    router().go("/settings");
    settle();
    startBlocks();
    const auto start = SteadyClock::now();
    router().go(location, std::move(extra));
    finishAnimations();
    noteBlock(start);
    return mark(start, settle());
  }
  template <typename Action>
  double time(Action action) {
    return time(action, [] { return true; });
  }
  // As above, and the end is not before `arrived` holds: for work on another thread that may
  // take longer than the quiet that otherwise ends the case.
  template <typename Action, typename Arrived>
  double time(Action action, Arrived arrived) {
    settle();
    startBlocks();
    const auto start = SteadyClock::now();
    action();
    finishAnimations();
    noteBlock(start);
    waitUntil(arrived);
    return mark(start, settle());
  }
  // QUELLIX_SCREEN_MARKS=1 prints when each timed step started and ended on the monotonic clock,
  // to tell one step's samples from the next in a profile (perf record -k CLOCK_MONOTONIC).
  static double mark(SteadyClock::time_point start, SteadyClock::time_point end) {
    if (std::getenv("QUELLIX_SCREEN_MARKS") != nullptr)
      std::fprintf(stderr, "mark %.6f %.6f\n", std::chrono::duration<double>(start.time_since_epoch()).count(),
                   std::chrono::duration<double>(end.time_since_epoch()).count());
    return bench::millisecondsBetween(start, end);
  }
  // What a screen hands the dialogs it opens.
  ScreenContext context() {
    return ScreenContext{&container(), &router(), &window().look().theme(), &window().look().l10n()};
  }
  template <typename Record>
  Record first() {
    return *container().read(localStorageServiceProvider)->database().collection<Record>().filter().limit(1).findFirst();
  }
  template <typename Page>
  Page* page() {
    return qobject_cast<Page*>(window().currentPage());
  }

 private:
  Program() {
    const char* books = std::getenv("QUELLIX_SCREEN_BOOKS");
    if (books == nullptr) {
      std::fprintf(stderr, "QUELLIX_SCREEN_BOOKS must name a folder quellix_gen made\n");
      std::exit(2);
    }
    root_ = fs::temp_directory_path() / ("quellix_screens_" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(root_);
    static fs::path copied;
    copied = root_;
    qAddPostRoutine([] {
      std::error_code ignored;
      fs::remove_all(copied, ignored);
      // The program is never destroyed (see get()), so its single-instance socket (a file in the
      // temporary folder, as Qt names it) is removed here.
      fs::remove(fs::temp_directory_path() / benchInstanceName().toStdString(), ignored);
    });
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "bin");
    const auto copyStart = SteadyClock::now();
    fs::copy(books, root_ / "books", fs::copy_options::recursive);
    std::ofstream(root_ / "work" / ".env") << "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=bench-key\n";
    // Files the program writes beside the books (start at login, the link handler) stay in here.
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "home" / ".local" / "share").c_str(), 1);
    std::printf("books copied in %.1f s\n", bench::millisecondsBetween(copyStart, SteadyClock::now()) / 1000);
    const auto start = SteadyClock::now();
    startup_ = std::make_unique<BenchStartup>(root_);
    if (startup_->run()) {
      std::fprintf(stderr, "the program did not start\n");
      std::exit(1);
    }
    container().notifier(themeModeProvider).setThemeMode(ThemeMode::dark);
    const double started = bench::millisecondsBetween(start, settle(50));
    const auto organization = container().read(localStorageServiceProvider)->getOrganization();
    std::printf("started on %s in %.0f ms (%lld products)\n", router().currentLocation().c_str(), started,
                static_cast<long long>(
                    container().read(localStorageServiceProvider)->database().collection<Product>().count()));
    if (organization && organization->dateType != DateType::BS) switchCalendar();
    settle(50);
  }

 public:
  void switchCalendar() {
    std::optional<Organization> organization = container().read(localStorageServiceProvider)->getOrganization();
    if (!organization) return;
    organization->dateType = organization->dateType == DateType::AD ? DateType::BS : DateType::AD;
    container().read(updateOrganizationProvider)(*organization);
  }

 private:
  fs::path root_;
  std::unique_ptr<BenchStartup> startup_;
};

// Each iteration's time, and (as block_p50_ms, block_p95_ms) the longest the window's thread was
// busy in one go during it, follow-up work the case waits for included.
void reportEach(benchmark::State& state, const std::function<double()>& event) {
  std::vector<double> ms;
  std::vector<double> blocks;
  animationsCut = 0;
  for (auto _ : state) {
    const double taken = event();
    state.SetIterationTime(taken / 1000);
    ms.push_back(taken);
    blocks.push_back(longestBlockMs);
  }
  bench::reportPercentiles(state, ms);
  bench::reportPercentiles(state, blocks, "block_");
  // QUELLIX_SCREEN_SAMPLES=1 prints every iteration, to tell one slow step from a slow case.
  if (std::getenv("QUELLIX_SCREEN_SAMPLES") != nullptr) {
    std::fprintf(stderr, "samples (ms / longest block):");
    for (size_t i = 0; i < ms.size(); ++i) std::fprintf(stderr, " %.1f/%.1f", ms[i], blocks[i]);
    // and how many widgets were alive after it: a page or dialog left alive makes every later
    // restyle (a language or theme switch visits every widget) slower.
    std::fprintf(stderr, " (%lld widgets)\n", static_cast<long long>(QApplication::allWidgets().size()));
  }
  state.counters["animations_cut"] = static_cast<double>(animationsCut) / static_cast<double>(std::max<size_t>(ms.size(), 1));
  // What the program went on doing in the second after the case, left alone: the CPU it used
  // then (a few milliseconds for the timers of a quiet window). Work a case leaves running, on a
  // worker or the window's thread, is measured in the next case, on two cores all the more.
  const auto cpuMs = [] {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
  };
  const double cpuBefore = cpuMs();
  const auto until = SteadyClock::now() + std::chrono::seconds(1);
  while (SteadyClock::now() < until) {
    if (!processWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.counters["busy_after_ms"] = cpuMs() - cpuBefore;
  // QUELLIX_SCREEN_SHOTS=DIR keeps a picture of the window as each case left it, a second later
  // (the charts grow in over their own timer), numbered in the order the cases ran, to look at
  // the screens on these books.
  if (const char* shots = std::getenv("QUELLIX_SCREEN_SHOTS"); shots != nullptr && *shots != '\0') {
    static int taken = 0;
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", ++taken);
    fs::create_directories(shots);
    Program::get().window().grab().save(QString::fromStdString((fs::path(shots) / name).string()));
  }
}

void openRoute(benchmark::State& state, const std::string& location) {
  Program& program = Program::get();
  reportEach(state, [&] { return program.timeOpen(location); });
}

// --- The interactions ---

// The first open of the point of sale: to its first paint, (as `products_ms`) until the product
// grid shows products, and (as `catalogue_ms`) until it holds the whole catalogue, which is read
// off the window's thread.
void BM_PosFirstOpen(benchmark::State& state) {
  Program& program = Program::get();
  double productsMs = 0;
  double catalogueMs = 0;
  const auto listed = program.activeProducts();
  reportEach(state, [&] {
    program.router().go("/settings");
    settle();
    startBlocks();
    const auto start = SteadyClock::now();
    program.router().go("/pos");
    noteBlock(start);
    const double painted = Program::mark(start, settle());
    auto* pos = program.page<POSScreen>();
    if (pos != nullptr) {
      productsMs = bench::millisecondsBetween(start, waitUntil([pos] { return pos->productModel()->rowCount() > 0; }));
      catalogueMs = bench::millisecondsBetween(
          start, waitUntil([pos, listed] { return pos->productModel()->rowCount() >= listed; }));
      settle();
    }
    return painted;
  });
  state.counters["products_ms"] = productsMs;
  state.counters["catalogue_ms"] = catalogueMs;
}

// The product catalogue ("see all" on the inventory home) opened before anything read the
// catalogue: to its first paint (the page showing that it loads), and (as `list_ms`) until its
// list holds every active product, read off the window's thread. Runs before the point of sale,
// which would read the catalogue first otherwise.
void BM_CatalogueFirstOpen(benchmark::State& state) {
  Program& program = Program::get();
  double listMs = 0;
  const auto listed = program.activeProducts();
  reportEach(state, [&] {
    program.router().go("/inventory");
    settle();
    startBlocks();
    const auto start = SteadyClock::now();
    program.router().go("/inventory/catalog");
    noteBlock(start);
    const double painted = Program::mark(start, settle());
    if (auto* catalogue = program.page<ProductCatalogScreen>()) {
      listMs = bench::millisecondsBetween(start, waitUntil([catalogue, listed] {
                                            return catalogue->list()->productModel()->rowCount() >= listed;
                                          }));
      settle();
    }
    return painted;
  });
  state.counters["list_ms"] = listMs;
}
BENCHMARK(BM_CatalogueFirstOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosFirstOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Confirm" of a cash sale of one product to a walk-in customer: from the click to the end of
// the repaint. `grid_p50_ms` is the time until the product grid shows the stock after the sale.
void BM_PosConfirm(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/pos");
  auto* pos = program.page<POSScreen>();
  if (pos == nullptr) return state.SkipWithError("the point of sale did not open");
  waitUntil([pos] { return pos->productModel()->rowCount() > 0; });
  settle();
  // Products with stock to sell, taken from the grid as a person sees them.
  std::vector<Product> sellable;
  const ProductSelection& shown = pos->productModel()->products();
  for (size_t i = 0; i < shown.size() && sellable.size() < 64; i += 97) {
    if (shown[i].currentStock >= 2) sellable.push_back(shown[i]);
  }
  if (sellable.empty()) return state.SkipWithError("no product in stock");
  std::vector<double> gridMs;
  size_t next = 0;
  reportEach(state, [&] {
    const Product& product = sellable[next++ % sellable.size()];
    program.container().notifier(cartProvider).addProduct(product, product.unit);
    settle();
    pos->cartPane()->payButton()->click();
    settle();
    auto* dialog = program.window().findChild<PaymentDialog*>();
    if (dialog == nullptr || !dialog->confirmButton()->isEnabled()) {
      state.SkipWithError("the payment dialog did not offer Confirm");
      return 0.0;
    }
    const auto before = pos->productModel()->products().index();
    startBlocks();
    const auto start = SteadyClock::now();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    noteBlock(start);
    const double ms = Program::mark(start, settle());
    gridMs.push_back(bench::millisecondsBetween(
        start, waitUntil([pos, before] { return pos->productModel()->products().index() != before; })));
    const double longest = longestBlockMs;
    closeDialogs(program.window());
    longestBlockMs = longest;
    return ms;
  });
  std::sort(gridMs.begin(), gridMs.end());
  if (!gridMs.empty()) state.counters["grid_p50_ms"] = gridMs[gridMs.size() / 2];
}

// "Who's using Quellix?" after the window was locked: the switcher on screen with its profiles
// listed (untimed), then the click on the owner's card. Returns the switcher, or null.
ProfileSwitcherScreen* openSwitcherAndClickOwner(benchmark::State& state, Program& program,
                                                 SteadyClock::time_point* clicked = nullptr) {
  program.container().read(securityControllerProvider)->lockApp();
  settle();
  program.router().go("/profile-switcher");
  settle();
  auto* screen = program.page<ProfileSwitcherScreen>();
  if (screen == nullptr) {
    state.SkipWithError("the profile switcher did not open");
    return nullptr;
  }
  waitUntil([screen] { return screen->profiles().rowCount() > 0; });
  settle();
  int owner = -1;
  for (size_t i = 0; i < screen->profiles().profiles().size() && owner < 0; ++i) {
    if (screen->profiles().profiles()[i].type == ProfileType::owner) owner = static_cast<int>(i);
  }
  if (owner < 0) {
    state.SkipWithError("no owner profile");
    return nullptr;
  }
  QListView* list = screen->profileList();
  const QPoint at = list->visualRect(list->model()->index(owner, 0)).center();
  startBlocks();
  const auto start = SteadyClock::now();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  noteBlock(start);
  if (clicked != nullptr) *clicked = start;
  return screen;
}

bool onDashboard(benchmark::State& state, Program& program) {
  if (program.router().currentLocation() == "/dashboard") return true;
  state.SkipWithError("choosing the owner did not lead to the dashboard");
  return false;
}

// The owner's card clicked (no PIN set), to the end of the dashboard's repaint. The first
// choice after the start reads the dashboard's and the bell's data for the first time since the
// window left them (`first_ms`).
void BM_ChooseProfile(benchmark::State& state) {
  Program& program = Program::get();
  double firstMs = -1;
  reportEach(state, [&] {
    SteadyClock::time_point start;
    if (openSwitcherAndClickOwner(state, program, &start) == nullptr) return 0.0;
    const double ms = bench::millisecondsBetween(start, settle());
    if (!onDashboard(state, program)) return 0.0;
    if (firstMs < 0) firstMs = ms;
    return ms;
  });
  state.counters["first_ms"] = firstMs;
}

// The owner with a PIN: the card clicked and the PIN typed (untimed), then from "Unlock" to the
// end of the dashboard's repaint. The PIN is taken off again afterwards.
void BM_ChooseProfileWithPin(benchmark::State& state) {
  Program& program = Program::get();
  const auto security = program.container().read(securityControllerProvider);
  if (!security->setPin("4826", 4, "bench-recovery-hash")) return state.SkipWithError("the PIN could not be set");
  // The switcher's list read the owner without a PIN in the case before.
  program.container().invalidate(availableProfilesProvider);
  reportEach(state, [&] {
    if (openSwitcherAndClickOwner(state, program) == nullptr) return 0.0;
    settle();
    auto* dialog = program.window().findChild<AdminPinUnlockDialog*>();
    if (dialog == nullptr) {
      state.SkipWithError("the owner's PIN was not asked for");
      return 0.0;
    }
    // Typed as a person types it: the dialog prepares the check once the last digit is in, while
    // the person reaches for Unlock (taken here as 200 ms; pressed sooner, Unlock waits for the rest).
    QTest::keyClicks(dialog->pinField()->input(), QStringLiteral("4826"));
    const auto reach = SteadyClock::now() + std::chrono::milliseconds(200);
    waitUntil([reach] { return SteadyClock::now() >= reach; });
    settle();
    const double ms = program.time([dialog] { dialog->unlock(); });
    if (!onDashboard(state, program)) return 0.0;
    return ms;
  });
  security->disablePin();
  program.container().invalidate(availableProfilesProvider);
  settle();
}

void BM_PosOpen(benchmark::State& state) { openRoute(state, "/pos"); }
void BM_Dashboard(benchmark::State& state) { openRoute(state, "/dashboard"); }
void BM_StockHistoryOpen(benchmark::State& state) { openRoute(state, "/inventory/history"); }
void BM_StockAdjustmentOpen(benchmark::State& state) { openRoute(state, "/inventory/adjustment"); }
void BM_PurchaseInvoiceOpen(benchmark::State& state) { openRoute(state, "/inventory/purchase-invoice"); }
void BM_StockEntryOpen(benchmark::State& state) { openRoute(state, "/inventory/entry"); }
void BM_SalesReturnOpen(benchmark::State& state) { openRoute(state, "/inventory/sales-return"); }
// To the first paint; `rows_p50_ms`: until the list holds the rows, read off the window's thread.
void BM_TaxActivitiesOpen(benchmark::State& state) {
  Program& program = Program::get();
  std::vector<double> rowsMs;
  reportEach(state, [&] {
    program.router().go("/settings");
    settle();
    startBlocks();
    const auto start = SteadyClock::now();
    program.router().go("/ledger/tax-activities");
    noteBlock(start);
    const double painted = Program::mark(start, settle());
    if (auto* screen = program.page<TaxActivitiesScreen>()) {
      rowsMs.push_back(bench::millisecondsBetween(
          start, waitUntil([screen] { return screen->model()->rowCount() > 0; })));
      settle();
    }
    return painted;
  });
  std::sort(rowsMs.begin(), rowsMs.end());
  if (!rowsMs.empty()) state.counters["rows_p50_ms"] = rowsMs[rowsMs.size() / 2];
}
void BM_ReportsOpen(benchmark::State& state) { openRoute(state, "/reports"); }
// The report page's "Trial Balance" tab, first opened: its card (a row per ledger with a
// balance) is built when the tab is shown.
void BM_ReportsTrialBalanceTab(benchmark::State& state) {
  Program& program = Program::get();
  reportEach(state, [&] {
    program.timeOpen("/reports");
    auto* screen = program.page<FinancialReportScreen>();
    if (screen == nullptr) return 0.0;
    return program.time([screen] { screen->statements()->tabs()->animateTo(2); });
  });
}
void BM_AllTransactionsOpen(benchmark::State& state) { openRoute(state, "/global-transactions"); }
void BM_ProductEditOpen(benchmark::State& state) {
  Program& program = Program::get();
  const std::optional<Product> product = program.container()
                                             .read(localStorageServiceProvider)
                                             ->database()
                                             .collection<Product>()
                                             .filter()
                                             .sortByName()
                                             .limit(1)
                                             .findFirst();
  reportEach(state, [&] { return program.timeOpen("/inventory/edit", product); });
}

void BM_StockHistoryNextPage(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/inventory/history");
  auto* screen = program.page<InventoryHistoryScreen>();
  if (screen == nullptr) return state.SkipWithError("the stock history did not open");
  reportEach(state, [&] {
    return program.time([&] { QTest::mouseClick(screen->pagination()->nextButton(), Qt::LeftButton); });
  });
}

void BM_StockHistoryProductFilter(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/inventory/history");
  auto* screen = program.page<InventoryHistoryScreen>();
  if (screen == nullptr) return state.SkipWithError("the stock history did not open");
  auto* button = screen->findChild<QToolButton*>(QStringLiteral("productFilter"));
  if (button == nullptr) return state.SkipWithError("no product filter");
  reportEach(state, [&] {
    const double ms = program.time([&] { QTest::mouseClick(button, Qt::LeftButton); });
    const double longest = longestBlockMs;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key_Escape);
    settle();
    longestBlockMs = longest;
    return ms;
  });
}

void BM_BellMenu(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/dashboard");
  auto* bell = program.window().findChild<NotificationMenu*>(QStringLiteral("notificationMenuButton"));
  if (bell == nullptr) return state.SkipWithError("no notification menu");
  reportEach(state, [&] {
    const double ms = program.time([&] { QTest::mouseClick(bell, Qt::LeftButton); });
    const double longest = longestBlockMs;
    QTest::mouseClick(bell, Qt::LeftButton);  // closes it again
    settle();
    longestBlockMs = longest;
    return ms;
  });
}

// Types into a line edit one key at a time, then deletes it again, one event per iteration.
class Typist {
 public:
  explicit Typist(QString text) : text_(std::move(text)) {}
  void next(QLineEdit* input) {
    const bool typing = (at_ / text_.size()) % 2 == 0;
    const QChar key = text_[at_ % text_.size()];
    ++at_;
    if (typing) {
      QTest::keyClick(input, key.toLatin1());
    } else {
      QTest::keyClick(input, Qt::Key_Backspace);
    }
  }

 private:
  QString text_;
  int at_ = 0;
};

void BM_AllTransactionsKeystroke(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/global-transactions");
  auto* screen = program.page<GlobalTransactionsScreen>();
  if (screen == nullptr) return state.SkipWithError("the all-transactions screen did not open");
  QLineEdit* input = screen->searchField()->input();
  input->setFocus();
  const std::string orgId = program.container().read(currentOrgIdProvider).value_or("");
  // The key's search is done when the page and the count of what the field now holds are in:
  // both are read on a worker, which can take longer than the quiet that ends a case.
  auto searched = [&] {
    const DateTime now = program.container().read(localStorageServiceProvider)->clock().now();
    GlobalTransactionsState typed(now);
    typed.onSearchInput(input->text().toStdString(), now);
    GlobalTransactionQuery query = typed.queryOf(orgId);
    const bool page = !program.container().read(globalTransactionsProvider(query)).isLoading();
    query.page = 1;
    return page && !program.container().read(globalTransactionsCountProvider(query)).isLoading();
  };
  Typist typist(QStringLiteral("sale 12"));
  reportEach(state, [&] { return program.time([&] { typist.next(input); }, searched); });
}

// The stock entry's product field: the options for each key typed.
void BM_StockFormProductKeystroke(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/inventory/entry");
  auto* field = program.window().findChild<SearchableDropdown*>(QStringLiteral("stockFormProduct"));
  if (field == nullptr) return state.SkipWithError("no product field");
  // As a person clicks into the field: the window becomes the active one and the field takes focus.
  QApplication::setActiveWindow(&program.window());
  QTest::mouseClick(field->input(), Qt::LeftButton);
  settle();
  if (!field->input()->hasFocus()) return state.SkipWithError("the product field did not take the focus");
  Typist typist(QStringLiteral("tea 99"));
  int open = 0;
  reportEach(state, [&] {
    const double ms = program.time([&] { typist.next(field->input()); });
    open += field->optionsOpen();
    return ms;
  });
  // The options must have been read and shown, or the case measured nothing.
  state.counters["shown"] = open;
}

// The cash ledger's statement, opened from the cash and bank page.
void BM_CashLedgerStatement(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/cash-bank");
  auto* screen = program.page<CashAndBankDashboardScreen>();
  if (screen == nullptr) return state.SkipWithError("the cash and bank page did not open");
  waitUntil([screen] { return !screen->accounts().empty(); });
  int cash = -1;
  for (size_t i = 0; i < screen->accounts().size(); ++i) {
    if (screen->accounts()[i].name == "Cash") cash = static_cast<int>(i);
  }
  if (cash < 0) return state.SkipWithError("no cash ledger");
  reportEach(state, [&] {
    const double ms = program.time([&] { screen->openStatement(cash); });
    const double longest = longestBlockMs;
    closeDialogs(program.window());
    longestBlockMs = longest;
    return ms;
  });
}

// The journal's search, submitted with Enter.
void BM_JournalSearchEnter(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/ledger/journal-entries");
  auto* screen = program.page<JournalEntriesScreen>();
  if (screen == nullptr) return state.SkipWithError("the journal did not open");
  const QString texts[] = {QStringLiteral("sale"), QStringLiteral("INV-12"), QStringLiteral("rent")};
  int at = 0;
  reportEach(state, [&] {
    screen->searchInput()->setText(texts[at++ % 3]);
    settle();
    return program.time([&] { QTest::keyClick(screen->searchInput(), Qt::Key_Return); });
  });
}

// A dialog opened over the window, from the call that opens it (a tap's handler) to its paint.
template <typename Open>
void openDialog(benchmark::State& state, Open open) {
  Program& program = Program::get();
  reportEach(state, [&] {
    const double ms = program.time([&] { open(program); });
    const double longest = longestBlockMs;
    closeDialogs(program.window());
    longestBlockMs = longest;
    return ms;
  });
}

void BM_TaxEntryDialog(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/ledger/tax-activities");
  auto* screen = program.page<TaxActivitiesScreen>();
  if (screen == nullptr) return state.SkipWithError("the tax activities did not open");
  waitUntil([screen] { return screen->model()->rowCount() > 0; });
  openDialog(state, [screen](Program&) { screen->openRow(0); });
}

void BM_TransactionDetailsDialog(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/global-transactions");
  auto* screen = program.page<GlobalTransactionsScreen>();
  if (screen == nullptr) return state.SkipWithError("the all-transactions screen did not open");
  int row = -1;
  waitUntil([&] {
    for (int i = 0; i < screen->model()->rowCount() && row < 0; ++i) {
      if (!screen->model()->row(i).isHeading) row = i;
    }
    return row >= 0;
  });
  if (row < 0) return state.SkipWithError("no transaction listed");
  openDialog(state, [screen, row](Program&) { screen->tapRow(row); });
}

void BM_EditCustomerDialog(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/customers");
  const Customer customer = program.first<Customer>();
  openDialog(state, [&customer](Program& p) {
    const ScreenContext context = p.context();
    AddPartyDialog<Customer>::open(p.window().currentPage(), *context.container, *context.theme, *context.l10n,
                                   [](std::optional<Customer>) {}, customer);
  });
}

void BM_CustomerHistoryDialog(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/customers");
  const Customer customer = program.first<Customer>();
  openDialog(state, [&customer](Program& p) { CustomerHistoryDialog::open(p.window().currentPage(), p.context(), customer); });
}

void BM_VendorPaymentDialog(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/vendors");
  const Vendor vendor = program.first<Vendor>();
  openDialog(state, [&vendor](Program& p) {
    VendorPaymentDialog::open(p.window().currentPage(), p.context(), vendor, [](bool) {});
  });
}

// The day book of today's revenue, from the dashboard's summary.
void BM_DayBook(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/dashboard");
  auto* summary = program.window().findChild<DailySummary*>();
  if (summary == nullptr) return state.SkipWithError("no daily summary");
  openDialog(state, [summary](Program&) { summary->openRevenueDaybook(); });
}

void BM_CalendarSwitch(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/dashboard");
  reportEach(state, [&] { return program.time([&] { program.switchCalendar(); }); });
}

void themeSwitchOn(benchmark::State& state, const std::string& location) {
  Program& program = Program::get();
  program.timeOpen(location);
  // What the restyle has to visit: every widget alive, shown or not.
  state.counters["widgets"] = static_cast<double>(QApplication::allWidgets().size());
  bool dark = true;
  reportEach(state, [&] {
    dark = !dark;
    return program.time(
        [&] { program.container().notifier(themeModeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light); });
  });
}
// Light/dark from the top bar over the dashboard, and from the settings page that offers it.
void BM_ThemeSwitch(benchmark::State& state) { themeSwitchOn(state, "/dashboard"); }
void BM_ThemeSwitchFromSettings(benchmark::State& state) { themeSwitchOn(state, "/settings/general"); }

void BM_InventoryHome(benchmark::State& state) { openRoute(state, "/inventory"); }
// The catalogue opened again, its list already read: the whole list shown at once.
void BM_CatalogueOpen(benchmark::State& state) { openRoute(state, "/inventory/catalog"); }
void BM_AnalyticsOpen(benchmark::State& state) { openRoute(state, "/analytics"); }

// English and Nepali in turn over the dashboard, as the language setting changes them; the
// benchmark's own language (Nepali) is back at the end.
void BM_LanguageSwitch(benchmark::State& state) {
  Program& program = Program::get();
  program.timeOpen("/dashboard");
  bool english = false;
  reportEach(state, [&] {
    english = !english;
    return program.time(
        [&] { program.container().notifier(localeProvider).setLocale(AppLocale{english ? "en" : "ne"}); });
  });
  if (english) {
    program.container().notifier(localeProvider).setLocale(AppLocale{"ne"});
    settle();
  }
}

constexpr int kRuns = 7;
#define QUELLIX_SCREEN_CASE(name) BENCHMARK(name)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond)
QUELLIX_SCREEN_CASE(BM_ChooseProfile);
QUELLIX_SCREEN_CASE(BM_ChooseProfileWithPin);
QUELLIX_SCREEN_CASE(BM_PosOpen);
QUELLIX_SCREEN_CASE(BM_PosConfirm);
QUELLIX_SCREEN_CASE(BM_Dashboard);
QUELLIX_SCREEN_CASE(BM_StockHistoryOpen);
QUELLIX_SCREEN_CASE(BM_StockHistoryNextPage);
QUELLIX_SCREEN_CASE(BM_StockHistoryProductFilter);
QUELLIX_SCREEN_CASE(BM_StockAdjustmentOpen);
QUELLIX_SCREEN_CASE(BM_PurchaseInvoiceOpen);
QUELLIX_SCREEN_CASE(BM_ProductEditOpen);
QUELLIX_SCREEN_CASE(BM_StockEntryOpen);
BENCHMARK(BM_StockFormProductKeystroke)->Iterations(24)->UseManualTime()->Unit(benchmark::kMillisecond);
QUELLIX_SCREEN_CASE(BM_SalesReturnOpen);
QUELLIX_SCREEN_CASE(BM_TaxActivitiesOpen);
QUELLIX_SCREEN_CASE(BM_ReportsOpen);
QUELLIX_SCREEN_CASE(BM_ReportsTrialBalanceTab);
QUELLIX_SCREEN_CASE(BM_AllTransactionsOpen);
QUELLIX_SCREEN_CASE(BM_BellMenu);
QUELLIX_SCREEN_CASE(BM_CashLedgerStatement);
QUELLIX_SCREEN_CASE(BM_JournalSearchEnter);
QUELLIX_SCREEN_CASE(BM_TaxEntryDialog);
QUELLIX_SCREEN_CASE(BM_TransactionDetailsDialog);
QUELLIX_SCREEN_CASE(BM_EditCustomerDialog);
QUELLIX_SCREEN_CASE(BM_CustomerHistoryDialog);
QUELLIX_SCREEN_CASE(BM_VendorPaymentDialog);
QUELLIX_SCREEN_CASE(BM_DayBook);
BENCHMARK(BM_AllTransactionsKeystroke)->Iterations(28)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarSwitch)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
QUELLIX_SCREEN_CASE(BM_ThemeSwitch);
QUELLIX_SCREEN_CASE(BM_ThemeSwitchFromSettings);
QUELLIX_SCREEN_CASE(BM_InventoryHome);
QUELLIX_SCREEN_CASE(BM_CatalogueOpen);
QUELLIX_SCREEN_CASE(BM_AnalyticsOpen);
BENCHMARK(BM_LanguageSwitch)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
