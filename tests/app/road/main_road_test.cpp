#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/admin_settings/backup_restore_screen.h"
#include "app/admin_settings/data_management_settings_screen.h"
#include "app/admin_settings/financial_settings_screen.h"
#include "app/admin_settings/profile_settings_screen.h"
#include "app/all_screens.h"
#include "app/auth/email_confirmation_pending_screen.h"
#include "app/auth/profile_switcher_screen.h"
#include "app/auth/sign_in_screen.h"
#include "app/auth/sign_up_screen.h"
#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/activity_log_card.h"
#include "app/dashboard/daily_summary.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/summary_card.h"
#include "app/dashboard/user_greet.h"
#include "app/inventory/inventory_home_screen.h"
#include "app/inventory/product_form_screen.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/toast_queue.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/receipts/receipt_preview_screen.h"
#include "app/reports/financial_report_screen.h"
#include "app/reports/statement_tabs.h"
#include "app/reports/trial_balance_view.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_tile.h"
#include "app/shell/animated_sidebar.h"
#include "app/shell/app_look.h"
#include "app/shell/app_startup.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/main_window.h"
#include "app/shell/sidebar_entry_widget.h"
#include "app/shell/top_bar.h"
#include "app/theme/locale_notifier.h"
#include "core/backend/backend_client.h"
#include "core/backend/curl_transport.h"
#include "core/l10n/app_localizations.h"
#include "core/model/enums.h"
#include "core/navigation/app_router.h"
#include "core/navigation/app_router_provider.h"
#include "core/platform/preferences.h"
#include "core/screens/reports/statement_models.h"
#include "core/screens/settings/settings_hub.h"
#include "core/state/provider_container.h"
#include "core/storage/cloud_client_provider.h"
#include "virtual_display.h"

namespace quellix::app {

// Named, not anonymous: the test class below holds them.
namespace main_road {

// The backend stand-in program with its page of sent e-mails.
class StandIn {
 public:
  ~StandIn() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) process_.kill();
      process_.waitForFinished(1000);
    }
  }

  bool start(const QString& dataDir) {
    process_.setProgram(QStringLiteral(QUELLIX_BACKEND_PROGRAM));
    process_.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir,
                           QStringLiteral("--dev"), QStringLiteral("--anon-key"), anonKey()});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    // A sanitized stand-in on a loaded machine (CI runs every test at once) can take a while.
    const QDeadlineTimer deadline(60000);
    if (!process_.waitForStarted(static_cast<int>(deadline.remainingTime()))) return false;
    // "Listening on <url>", "Data in <dir>", "E-mails sent: <page>", then one line per request.
    while (mailPage_.isEmpty() && process_.state() == QProcess::Running) {
      if (!process_.canReadLine() && !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Listening on "))) url_ = line.mid(13);
        if (line.startsWith(QStringLiteral("E-mails sent: "))) mailPage_ = line.mid(14);
      }
    }
    // Its log is not read from here on.
    process_.setReadChannel(QProcess::StandardOutput);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] { process_.readAll(); });
    return !url_.isEmpty() && !mailPage_.isEmpty();
  }

  QString url() const { return url_; }
  static QString anonKey() { return QStringLiteral("main-road-anon-key"); }

  // The newest link of `type` mailed to `email`, from the list behind the mail page.
  QString newestLink(const QString& email, const QString& type) const {
    HttpRequest request;
    QString listUrl = mailPage_;
    listUrl.replace(QStringLiteral("/dev/mail?"), QStringLiteral("/dev/mail.json?"));
    request.url = listUrl.toStdString();
    const HttpResponse response = CurlTransport().send(request);
    if (response.status != 200) return {};
    for (const QJsonValue mail : QJsonDocument::fromJson(QByteArray::fromStdString(response.body)).array()) {
      const QJsonObject fields = mail.toObject();
      if (fields[QStringLiteral("to")].toString() == email && fields[QStringLiteral("type")].toString() == type) {
        return fields[QStringLiteral("link")].toString();  // newest first
      }
    }
    return {};
  }

 private:
  QProcess process_;
  QString url_;
  QString mailPage_;
};

// The program's own start, with its folders, preferences and secrets under the test's folder
// (through the environment), the stand-in as its backend and a browser that only records.
class RoadStartup : public AppStartup {
 public:
  RoadStartup(std::filesystem::path root, std::string language)
      : AppStartup({QStringLiteral("quellix-ledger")}, registerAllScreens), root_(std::move(root)), language_(std::move(language)) {}

  std::vector<std::string> browserOpened;
  QString fatal;

 protected:
  DotEnvLocations dotEnvLocations() override { return DotEnvLocations::forExecutable(root_ / "work", root_ / "bin"); }
  void reportFatal(const QString& message) override { fatal = message; }
  QString instanceName() override {
    return QStringLiteral("quellix-main-road-%1").arg(QCoreApplication::applicationPid());
  }
  void openPlatform(AppServices& services) override {
    AppStartup::openPlatform(services);
    services.openUrlInBrowser = [this](const std::string& url) { browserOpened.push_back(url); };
    // The language chosen on an earlier day.
    if (language_ != "en") services.preferences->setString(kLocaleKey, language_);
  }

 private:
  std::filesystem::path root_;
  std::string language_;
};

}  // namespace main_road

// The main road in the real window: sign up, confirm by the mailed link, sign in, name the
// business and its currency, stock a product, sell it with a split payment, keep the receipt,
// find the sale on the dashboard and in the trial balance, back up, sign out completely, sign in
// again, restore, and find the sale again. Runs in English, or in the language of
// QUELLIX_ROAD_LANGUAGE ("ne": Nepali, with the Bikram Sambat calendar).
class MainRoadTest : public QObject {
  Q_OBJECT

  QTemporaryDir root_{QDir::tempPath() + QStringLiteral("/quellix-main-road-XXXXXX")};
  std::string language_ = "en";
  main_road::StandIn standIn_;
  std::unique_ptr<main_road::RoadStartup> startup_;
  int shot_ = 0;
  bool broken_ = false;
  const QString email_ = QStringLiteral("road.owner+shop@example.com");
  const QString password_ = QStringLiteral("kathmandu-42");

  MainWindow& window() { return *startup_->window(); }
  ProviderContainer& container() { return *startup_->container(); }
  const AppLocalizations& l10n() { return window().look().l10n(); }
  QString location() { return QString::fromStdString(container().read(appRouterProvider)->currentLocation()); }

  template <class Page>
  Page* page() {
    auto* shown = qobject_cast<Page*>(window().currentPage());
    return shown && shown->isVisible() ? shown : nullptr;
  }
  template <class Page>
  Page* waitForPage(int timeoutMs = 15000) {
    static_cast<void>(QTest::qWaitFor([this] { return page<Page>() != nullptr; }, timeoutMs));
    return page<Page>();
  }

  // The shown button with `label` inside `root`.
  static QAbstractButton* button(QWidget* root, const QString& label) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
      if (!candidate->isVisible()) continue;
      auto* custom = qobject_cast<CustomButton*>(candidate);
      if ((custom && custom->label() == label) || candidate->text() == label) return candidate;
    }
    return nullptr;
  }
  static bool press(QWidget* root, const QString& label) {
    QAbstractButton* found = button(root, label);
    if (!found || !found->isEnabled()) {
      QStringList shown;
      for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
        auto* custom = qobject_cast<CustomButton*>(candidate);
        shown << (custom ? custom->label() : candidate->text()) + (candidate->isVisible() ? "" : " (hidden)") +
                     (candidate->isEnabled() ? "" : " (disabled)");
      }
      qWarning("No enabled button \"%s\" is shown among %s", qPrintable(label), qPrintable(shown.join(", ")));
      return false;
    }
    QTest::mouseClick(found, Qt::LeftButton);
    return true;
  }
  // After a sign-in the router shows the profile switcher at once, and the sign-in listener opens
  // it again once the account's books are ready (a choice made before that is undone by it). The
  // owner, alone in a new shop, is chosen on the second one; then the dashboard opens.
  bool enterAsOwner(const QString& shot) {
    QPointer<ProfileSwitcherScreen> first = waitForPage<ProfileSwitcherScreen>(20000);
    if (!first) {
      qWarning("No profile switcher but %s; toasts: %s", qPrintable(location()), qPrintable(seen()));
      return false;
    }
    static_cast<void>(QTest::qWaitFor([&] { return !first && page<ProfileSwitcherScreen>(); }, 3000));
    ProfileSwitcherScreen* switcher = page<ProfileSwitcherScreen>();
    if (!switcher || !QTest::qWaitFor([switcher] { return switcher->profiles().rowCount() > 0; }, 5000)) return false;
    const std::vector<SwitcherProfile>& profiles = switcher->profiles().profiles();
    if (profiles.size() != 1 || profiles[0].type != ProfileType::owner) {
      qWarning("%zu profiles on the switcher", profiles.size());
      return false;
    }
    shoot(shot);
    clickRow(switcher->profileList(), switcher->profiles().index(0));
    return waitForPage<DashboardScreen>() != nullptr;
  }

  // Settings, "Data Management", then "Backup & Restore".
  void openBackupScreen() {
    QVERIFY(goBySidebar("/settings"));
    auto* hub = waitForPage<SettingsScreen>();
    QVERIFY(hub);
    click(hub->tile(SettingsHubRow::dataManagement));
    auto* data = waitForPage<DataManagementSettingsScreen>();
    QVERIFY2(data, qPrintable(location()));
    click(data->backupTile());
    QVERIFY2(waitForPage<BackupRestoreScreen>(), qPrintable(location()));
  }

  // The sale's figures on the dashboard and in the trial balance, to the cent.
  void checkTheSale(const QString& when) {
    QVERIFY(goBySidebar("/dashboard"));
    auto* dashboard = waitForPage<DashboardScreen>();
    QVERIFY(dashboard);
    DailySummary* today = dashboard->summary();
    QVERIFY2(QTest::qWaitFor([&] { return today->revenueCard()->value() == money("$1,350.00"); }, 10000),
             qPrintable(today->revenueCard()->value()));
    QCOMPARE(today->expenseCard()->value(), money("$900.00"));
    QCOMPARE(today->netCard()->value(), money("$450.00"));
    QCOMPARE(dashboard->greeting()->nameLabel()->text(), businessName());
    QCOMPARE(dashboard->greeting()->chipLabel()->text(), calendarChip());
    QVERIFY2(inShopCalendar(dashboard->greeting()->dateLabel()->text()), qPrintable(dashboard->greeting()->dateLabel()->text()));
    // The day's activity: the opening stock, the sale and its cost.
    QStringList activity;
    for (const ActivityListRow& row : dashboard->activityCard()->model()->rows()) {
      if (!row.heading) activity << row.title + QStringLiteral(" | ") + row.amount;
    }
    QVERIFY2(activity.filter(QStringLiteral("Sale Invoice #")).filter(QStringLiteral("Total: 1350.00 | $1.35K")).size() == 1,
             qPrintable(activity.join(QStringLiteral("; "))));
    QVERIFY2(activity.filter(QStringLiteral("Opening Stock: ") + productName() + QStringLiteral(" - 20.0 pcs | $6.00K")).size() == 1,
             qPrintable(activity.join(QStringLiteral("; "))));
    shoot(QStringLiteral("dashboard_sale") + when);

    QVERIFY(goBySidebar("/reports"));
    auto* reports = waitForPage<FinancialReportScreen>();
    QVERIFY(reports);
    QVERIFY(press(reports, QStringLiteral("Trial Balance")));
    TrialBalanceView* view = reports->statements()->trialBalance();
    QVERIFY(QTest::qWaitFor([&] { return view->model().has_value() && !view->model()->lines.empty(); }, 10000));
    QStringList lines;
    for (const TrialBalanceLineText& line : view->model()->lines) {
      lines << QString::fromStdString(line.name + " | " + line.debit + " | " + line.credit);
    }
    // Cash: 1,000 in notes and 350 by wallet; the opening stock at cost, less the 3 sold.
    QCOMPARE(lines, QStringList({QStringLiteral("Cash | $1,350.00 | "), QStringLiteral("Cost of Goods Sold | $900.00 | "),
                                 QStringLiteral("Inventory | $5,100.00 | "),
                                 QStringLiteral("Opening Balance Equity |  | $6,000.00"),
                                 QStringLiteral("Sales |  | $1,350.00")}));
    QCOMPARE(QString::fromStdString(view->model()->totalDebit), money("$7,350.00"));
    QCOMPARE(QString::fromStdString(view->model()->totalCredit), money("$7,350.00"));
    QVERIFY2(inShopCalendar(QString::fromStdString(view->model()->asOfLine)), view->model()->asOfLine.c_str());
    shoot(QStringLiteral("trial_balance") + when);
  }

  // An amount as the shop shows it. Amounts follow the currency's own number format (US dollars
  // as in the United States), whatever the language of the screens.
  static QString money(const char* shown) { return QString::fromUtf8(shown); }

  // A date in the shop's calendar: this year in Bikram Sambat (56 or 57 years ahead of the
  // Gregorian one, depending on the day) without the Gregorian month, or the Gregorian year.
  bool inShopCalendar(const QString& date) const {
    const QDate today = QDate::currentDate();
    if (language_ != "ne") return date.contains(QString::number(today.year()));
    const QString gregorianMonth = QLocale(QLocale::English).monthName(today.month());
    return (date.contains(QString::number(today.year() + 56)) || date.contains(QString::number(today.year() + 57))) &&
           !date.contains(gregorianMonth.left(3));
  }

  // A click in the middle of `widget`, scrolled into view first as a person would.
  static void click(QWidget* widget) {
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
      if (auto* scroll = qobject_cast<QScrollArea*>(above)) scroll->ensureWidgetVisible(widget, 0, 0);
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  static void clickRow(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  // Picks the item in `row` of a dropdown's list.
  static bool chooseAt(QuellDropdown* dropdown, int row) {
    QTest::mouseClick(dropdown->box(), Qt::LeftButton);
    QListWidget* list = dropdown->list();
    if (!list || row >= list->count()) return false;
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    return true;
  }
  // The dialog over the window that is still open, newest first.
  QuellDialogOverlay* topDialog() {
    const auto overlays = window().findChildren<QuellDialogOverlay*>();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
      if (!(*it)->isFinished() && (*it)->isVisible()) return *it;
    }
    return nullptr;
  }
  // The sidebar's entry of `route`.
  bool goBySidebar(const std::string& route) {
    DashboardShell* shell = window().shell();
    if (!shell || !shell->isVisible()) return false;
    const std::vector<std::string> routes = shell->visibleRoutes();
    const auto at = std::find(routes.begin(), routes.end(), route);
    if (at == routes.end()) return false;
    click(shell->sidebar()->entry(static_cast<int>(at - routes.begin())));
    return QTest::qWaitFor([&] { return location().toStdString() == route; }, 5000);
  }
  // Types `path` into Qt's own file dialog and presses its Save or Open button.
  static bool fillFileDialog(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons) {
      qWarning("The file dialog is not Qt's own");
      dialog->reject();
      return false;
    }
    // The name field's completer reads the folder on a thread of its own and may open its list over
    // the buttons at any moment, taking the click: the typed path needs no completion.
    name->setCompleter(nullptr);
    // As a person clicks into the field. A name field without the focus is rewritten by the
    // dialog from its list's selection once its folder model has loaded, on a thread of its own:
    // on a busy machine that lands after the typing and leaves the field empty.
    QApplication::setActiveWindow(dialog);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    if (!QTest::qWaitFor([&] { return name->text() == path; }, 1000)) {
      name->selectAll();
      QTest::keyClicks(name, path);
    }
    for (QAbstractButton* button : buttons->buttons()) {
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
      }
    }
    return false;
  }

  // Answers the next modal file dialog with `path`, typed into its name field, then Enter.
  void answerFileDialog(const QString& path, bool* answered) {
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [poll, path, answered] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      // Once the dialog has settled into its mode, as a person would be slower than its start.
      QPointer<QFileDialog> shown(dialog);
      QTimer::singleShot(300, dialog, [shown, path, answered] {
        if (shown) *answered = fillFileDialog(shown, path);
      });
    });
    poll->start();
  }

  static void type(CustomTextField* field, const QString& text) {
    QLineEdit* input = field->input();
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    bool latin = true;
    for (const QChar c : text) latin = latin && c.unicode() < 0x80;
    if (latin) {
      QTest::keyClicks(input, text);
    } else {
      // Devanagari comes from the input method, a word at a time.
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(input, &commit);
    }
  }
  QString businessName() const {
    return language_ == "ne" ? QStringLiteral("सगरमाथा चिया पसल") : QStringLiteral("Everest Tea House");
  }
  QString calendarChip() const { return language_ == "ne" ? QStringLiteral("BS") : QStringLiteral("AD"); }
  QString productName() const {
    return language_ == "ne" ? QStringLiteral("हिमाली हरियो चिया") : QStringLiteral("Himalayan Green Tea");
  }
  static QString text(std::string_view catalogue) { return QString::fromUtf8(catalogue.data(), catalogue.size()); }

  // The toasts seen so far, oldest first.
  QStringList toasts_;

  // Reads the toasts as they come, closing each but one whose text contains `part`, which stays
  // for the screenshot; true once that one shows.
  bool toastShows(const QString& part, int timeoutMs = 15000) {
    ToastQueue& queue = AppToastHost::forWidget(&window())->queue();
    const bool shown = QTest::qWaitFor(
        [&] {
          while (const ToastRequest* toast = queue.current()) {
            const QString message = QString::fromStdString(toast->message);
            if (toasts_.isEmpty() || toasts_.last() != message) toasts_ << message;
            if (message.contains(part)) return true;
            queue.close(*queue.currentId());
          }
          return false;
        },
        timeoutMs);
    if (!shown) qWarning("Toasts seen: %s", qPrintable(toasts_.join(QStringLiteral(" | "))));
    return shown;
  }
  QString seen() const { return toasts_.join(QStringLiteral(" | ")); }

  // The X screen as it is now, into the screenshot folder: "main_road_<language>_<nn>_<step>.png".
  void shoot(const QString& step) {
    QTest::qWait(50);
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString name = QStringLiteral("%1/main_road_%2_%3_%4.png")
                             .arg(QString::fromLocal8Bit(folder), QString::fromStdString(language_))
                             .arg(++shot_, 2, 10, QLatin1Char('0'))
                             .arg(step);
    QGuiApplication::primaryScreen()->grabWindow(0).save(name);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(root_.isValid(), "a temporary folder");
    if (const QByteArray language = qgetenv("QUELLIX_ROAD_LANGUAGE"); !language.isEmpty()) {
      language_ = language.toStdString();
    }
    const QString home = root_.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("TMPDIR", root_.path().toLocal8Bit());
    QVERIFY2(standIn_.start(root_.filePath(QStringLiteral("backend"))), "the backend stand-in starts");

    QDir().mkpath(root_.filePath(QStringLiteral("work")));
    QFile env(root_.filePath(QStringLiteral("work/.env")));
    QVERIFY(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("SUPABASE_URL=%1\nSUPABASE_ANON_KEY=%2\n").arg(standIn_.url(), main_road::StandIn::anonKey()).toUtf8());
    env.close();

    startup_ = std::make_unique<main_road::RoadStartup>(root_.path().toStdString(), language_);
    QCOMPARE(startup_->run(), std::optional<int>());
    QVERIFY2(startup_->fatal.isEmpty(), qPrintable(startup_->fatal));
    window().setGeometry(QGuiApplication::primaryScreen()->geometry());
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
  }

  void init() {
    if (broken_) QSKIP("The road broke at an earlier step.");
  }
  void cleanup() { broken_ = broken_ || QTest::currentTestFailed(); }

  void cleanupTestCase() { startup_.reset(); }

  void signUpAndConfirmByTheMailedLink() {
    auto* signIn = waitForPage<SignInScreen>();
    QVERIFY2(signIn, qPrintable(QStringLiteral("the sign-in screen first, not ") + location()));
    QVERIFY(press(signIn, text(l10n().signUp())));
    auto* signUp = waitForPage<SignUpScreen>();
    QVERIFY2(signUp, qPrintable(location()));
    type(signUp->emailField(), email_);
    type(signUp->passwordField(), password_);
    type(signUp->confirmationField(), password_);
    shoot(QStringLiteral("sign_up"));
    QVERIFY(press(signUp, QStringLiteral("Sign Up")));
    auto* pending = waitForPage<EmailConfirmationPendingScreen>();
    QVERIFY2(pending, qPrintable(location() + QStringLiteral(" ") + seen()));
    QCOMPARE(location(), QStringLiteral("/confirm-email?email=road.owner%2Bshop%40example.com"));

    // The link of the e-mail, opened as the browser would: the stand-in confirms and redirects.
    const QString link = standIn_.newestLink(email_, QStringLiteral("signup"));
    QVERIFY2(!link.isEmpty(), "a sign-up link was mailed");
    HttpRequest request;
    request.url = link.toStdString();
    const HttpResponse opened = CurlTransport().send(request);
    QCOMPARE(opened.status, 303);
    QVERIFY2(opened.header("location").find("error") == std::string::npos, opened.header("location").c_str());
    shoot(QStringLiteral("confirm_email"));

    QVERIFY(press(pending, QStringLiteral("I already confirmed")));
    static_cast<void>(QTest::qWaitFor([this] { return location().startsWith(QStringLiteral("/sign-in")); }, 5000));
    signIn = waitForPage<SignInScreen>();
    QVERIFY2(signIn, qPrintable(location()));
    QCOMPARE(signIn->emailField()->text(), email_);
  }

  void signIn() {
    auto* signIn = page<SignInScreen>();
    QVERIFY(signIn);
    type(signIn->passwordField(), password_);
    QVERIFY(press(signIn, text(l10n().signIn())));
    QVERIFY(enterAsOwner(QStringLiteral("profile_switcher")));
    auto* dashboard = page<DashboardScreen>();
    if (language_ == "ne") {
      // The greeting switches the shop's calendar to Bikram Sambat.
      const QString chip = dashboard->greeting()->chipLabel()->text();
      click(dashboard->greeting()->greetingBlock());
      QVERIFY(QTest::qWaitFor([&] { return (dashboard = page<DashboardScreen>()) && dashboard->greeting()->chipLabel()->text() != chip; }, 5000));
    }
    QCOMPARE(dashboard->greeting()->chipLabel()->text(), calendarChip());
    QVERIFY2(inShopCalendar(dashboard->greeting()->dateLabel()->text()), qPrintable(dashboard->greeting()->dateLabel()->text()));
    shoot(QStringLiteral("dashboard_new"));
  }

  void nameTheBusinessAndItsCurrency() {
    QVERIFY(goBySidebar("/settings"));
    auto* hub = waitForPage<SettingsScreen>();
    QVERIFY(hub);
    click(hub->tile(SettingsHubRow::profileAndBusiness));
    auto* profile = waitForPage<ProfileSettingsScreen>();
    QVERIFY2(profile, qPrintable(location()));
    QVERIFY(QTest::qWaitFor([profile] { return !profile->businessNameField()->text().isEmpty(); }, 5000));
    type(profile->businessNameField(), businessName());
    type(profile->phoneField(), QStringLiteral("01-4412345"));
    click(profile->saveButton());
    QVERIFY(toastShows(text(l10n().profileUpdatedSuccess())));
    shoot(QStringLiteral("profile_settings"));

    window().shell()->topBar()->backButton()->click();
    hub = waitForPage<SettingsScreen>();
    QVERIFY2(hub, qPrintable(location()));
    click(hub->tile(SettingsHubRow::financialSettings));
    auto* financial = waitForPage<FinancialSettingsScreen>();
    QVERIFY2(financial, qPrintable(location()));
    click(financial->currencyTile());
    QuellDialogOverlay* currencies = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (currencies = topDialog()) != nullptr; }, 5000));
    QPushButton* dollar = nullptr;
    for (QPushButton* row : currencies->findChildren<QPushButton*>(QStringLiteral("selectionRow"))) {
      if (row->findChild<QLabel*>(QStringLiteral("selectionLabel"))->text() == QStringLiteral("US Dollar ($)")) dollar = row;
    }
    QVERIFY2(dollar, "US Dollar among the currencies");
    click(dollar);
    QVERIFY(toastShows(QStringLiteral("Currency updated to USD")));
    QCOMPARE(financial->currencyTile()->subtitleLabel()->text(), QStringLiteral("US Dollar ($)"));
    shoot(QStringLiteral("financial_settings"));
  }

  void addAProductWithOpeningStock() {
    QVERIFY(goBySidebar("/inventory"));
    auto* inventory = waitForPage<InventoryScreen>();
    QVERIFY(inventory);
    QVERIFY(press(inventory, text(l10n().addProduct())));
    auto* form = waitForPage<AddEditProductScreen>();
    QVERIFY2(form, qPrintable(location()));
    type(form->field("name"), productName());
    type(form->field("sku"), QStringLiteral("TEA-GREEN"));
    type(form->field("sellingPrice"), QStringLiteral("450"));
    type(form->field("costPrice"), QStringLiteral("300"));
    QCheckBox* opening = form->openingStockBox();
    QStyleOptionButton box;
    box.initFrom(opening);
    QTest::mouseClick(opening, Qt::LeftButton, {},
                      opening->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, opening).center());
    QVERIFY(form->openingStockBox()->isChecked());
    type(form->field("openingQuantity"), QStringLiteral("20"));
    // Left empty, the unit cost is the cost price (the trial balance shows it).
    QCOMPARE(form->field("openingUnitCost")->text(), QString());
    shoot(QStringLiteral("product_form"));
    auto* save = form->saveButtonHolder()->findChild<CustomButton*>();
    QVERIFY(save);
    click(save);
    inventory = waitForPage<InventoryScreen>();
    QVERIFY2(inventory, qPrintable(location() + QStringLiteral(" ") + seen()));
    QTest::qWait(300);
    shoot(QStringLiteral("inventory"));
  }

  void sellItWithASplitPayment() {
    QVERIFY(goBySidebar("/pos"));
    auto* pos = waitForPage<POSScreen>();
    QVERIFY(pos);
    QVERIFY(QTest::qWaitFor([pos] { return pos->productModel()->rowCount() == 1; }, 5000));
    QCOMPARE(QString::fromStdString(pos->productModel()->products()[0].name), productName());
    for (int i = 0; i < 3; ++i) {
      clickRow(pos->productView(), pos->productModel()->index(0));
      // A product kept in batches asks which one: the opening stock's.
      if (QTest::qWaitFor([&] { return pos->window()->findChild<BatchSelectorDialog*>() != nullptr; }, 500)) {
        auto* batches = pos->window()->findChild<BatchSelectorDialog*>();
        const auto cards = batches->findChildren<QuellCard*>();
        QVERIFY(!cards.isEmpty());
        click(cards.first());
        QVERIFY(QTest::qWaitFor([&] { return pos->window()->findChild<BatchSelectorDialog*>() == nullptr; }, 5000));
      }
    }
    const auto quantities = pos->cartPane()->linesHost()->findChildren<QLabel*>(QStringLiteral("lineQuantity"));
    QCOMPARE(quantities.size(), 1);
    QCOMPARE(quantities[0]->text(), QStringLiteral("3"));
    QCOMPARE(pos->cartPane()->totalLabel()->text(), money("$1,350.00"));
    shoot(QStringLiteral("pos_cart"));

    click(pos->cartPane()->payButton());
    PaymentDialog* payment = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (payment = window().findChild<PaymentDialog*>()) != nullptr; }, 5000));
    QLineEdit* cash = payment->rowWidgets().at(0).amount;
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("1000"));
    click(payment->addSplitPaymentButton());
    QVERIFY(QTest::qWaitFor([&] { return payment->rowWidgets().size() == 2; }, 5000));
    // The rest by a wallet (UPI), the fourth method offered.
    QVERIFY(chooseAt(payment->rowWidgets().at(1).method, 3));
    QVERIFY(QTest::qWaitFor([&] { return payment->state().rows().at(1).allocation.method == PaymentMethod::upi; }, 5000));
    QCOMPARE(payment->rowWidgets().at(1).amount->text(), QStringLiteral("350.00"));
    QCOMPARE(payment->totalPaidLabel()->text(), money("$1,350.00"));
    for (const PaymentDialog::RowWidgets& row : payment->rowWidgets()) {
      QVERIFY2(!row.amount->visibleRegion().isEmpty(), "every payment row shows");
    }
    shoot(QStringLiteral("payment"));
    click(payment->confirmAndPrintButton());
    ReceiptPreviewScreen* receipt = nullptr;
    QVERIFY2(QTest::qWaitFor([&] { return (receipt = window().findChild<ReceiptPreviewScreen*>()) != nullptr; }, 10000),
             qPrintable(seen()));
    QTRY_VERIFY(receipt->isVisible());
    shoot(QStringLiteral("receipt"));
  }

  void saveTheReceiptPdf() {
    auto* receipt = window().findChild<ReceiptPreviewScreen*>();
    QVERIFY(receipt);
    const QString path = root_.filePath(QStringLiteral("home/receipt.pdf"));
    click(receipt->savePdfButton());
    QFileDialog* save = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (save = receipt->findChild<QFileDialog*>(QStringLiteral("receiptSaveDialog"))) != nullptr && save->isVisible(); }, 5000));
    shoot(QStringLiteral("receipt_save_dialog"));
    const QPointer<QFileDialog> dialog = save;
    QVERIFY(fillFileDialog(save, path));
    // The PDF is laid out and its faces embedded on a worker: under the sanitizers on two busy
    // cores that has taken more than ten seconds in Nepali. What stands where, if it never comes.
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(path) && !receipt->isSaving(); }, 60000),
             qPrintable(QStringLiteral("save dialog still open: %1, saving: %2, file written: %3")
                            .arg(dialog && dialog->isVisible())
                            .arg(receipt->isSaving())
                            .arg(QFile::exists(path))));
    // What the paper says.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
      qWarning("poppler-utils is not installed: the receipt's text is not read");
    } else {
      QProcess pdftotext;
      pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
      QVERIFY(pdftotext.waitForFinished(30000));
      // pdftotext drops the vowel sign ि of Devanagari (drawn before its consonant): compared without it.
      const auto readable = [](QString text) { return text.remove(QChar(0x093F)).simplified(); };
      const QString words = readable(QString::fromUtf8(pdftotext.readAllStandardOutput()));
      for (const QString& expected : {businessName(), QStringLiteral("01-4412345"), QStringLiteral("TEA-GREEN"),
                                      QStringLiteral("450.00"), QStringLiteral("1,350.00")}) {
        QVERIFY2(words.contains(readable(expected)), qPrintable(expected + QStringLiteral(" in ") + words));
      }
      QVERIFY2(inShopCalendar(words), qPrintable(words));
    }
    click(receipt->backButton());
    QVERIFY(QTest::qWaitFor([this] { return window().findChild<ReceiptPreviewScreen*>() == nullptr; }, 5000));
  }

  void findTheSaleOnTheDashboardAndInTheTrialBalance() { checkTheSale(QStringLiteral("")); }

  void backUpToTheCloud() {
    openBackupScreen();
    auto* backup = page<BackupRestoreScreen>();
    QVERIFY(backup);
    click(backup->uploadButton());
    QVERIFY(toastShows(QStringLiteral("Backup successfully uploaded to Cloud & Saved Locally!"), 30000));
    QVERIFY(QTest::qWaitFor([backup] { return !backup->isLoading(); }, 5000));
    shoot(QStringLiteral("backup"));
  }

  void signOutCompletely() {
    QVERIFY(goBySidebar("/settings"));
    auto* hub = waitForPage<SettingsScreen>();
    QVERIFY(hub);
    click(hub->accountButton());
    QuellDialogOverlay* confirmation = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (confirmation = topDialog()) != nullptr; }, 5000));
    shoot(QStringLiteral("sign_out_question"));
    QVERIFY(press(confirmation, text(l10n().signOut())));
    // A backup on this machine and one in the cloud, then everything here is cleared.
    QVERIFY2(waitForPage<SignInScreen>(60000), qPrintable(location() + QStringLiteral(" ") + seen()));
    QVERIFY2(!container().read(supabaseClientProvider)->auth().currentSession(), "the backend session has ended");
    shoot(QStringLiteral("signed_out"));
  }

  void signInAgain() {
    auto* signIn = page<SignInScreen>();
    QVERIFY(signIn);
    type(signIn->emailField(), email_);
    type(signIn->passwordField(), password_);
    QVERIFY(press(signIn, text(l10n().signIn())));
    // The books on this machine are empty: the newest cloud backup fills them.
    QVERIFY(enterAsOwner(QStringLiteral("profile_switcher_again")));
    checkTheSale(QStringLiteral("_again"));
  }

  void restoreFromTheBackup() {
    openBackupScreen();
    auto* backup = page<BackupRestoreScreen>();
    QVERIFY(backup);
    // The cloud keeps the backup made above and the one of the sign-out, or only the latter when
    // both were made within the same second (a backup is named after its second).
    const QString saved = root_.filePath(QStringLiteral("home/Documents/shop_backup.json"));
    QDir().mkpath(QFileInfo(saved).path());
    bool answered = false;
    answerFileDialog(saved, &answered);
    click(backup->downloadButton());
    QuellDialogOverlay* choice = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return answered || (choice = topDialog()) != nullptr; }, 15000));
    if (choice) {
      const auto options = choice->findChildren<QWidget*>(QStringLiteral("backupChoiceOption"));
      QCOMPARE(options.size(), 2);
      shoot(QStringLiteral("backup_versions"));
      click(options[1]);  // the older one
    } else {
      ++shot_;  // the later shots keep their numbers
    }
    QVERIFY2(toastShows(QStringLiteral("Backup downloaded to: ") + saved, 15000), qPrintable(seen()));
    QVERIFY(answered);
    QVERIFY(QTest::qWaitFor([backup] { return !backup->isLoading(); }, 5000));

    answered = false;
    answerFileDialog(saved, &answered);
    click(backup->importButton());
    QVERIFY(answered);
    QuellDialogOverlay* confirmation = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (confirmation = topDialog()) != nullptr; }, 5000));
    shoot(QStringLiteral("restore_question"));
    QVERIFY(press(confirmation, QStringLiteral("Restore Data")));
    QVERIFY2(toastShows(QStringLiteral("Data Restored Successfully!"), 30000), qPrintable(seen()));
    shoot(QStringLiteral("restored"));
  }

  void findTheSaleAgain() { checkTheSale(QStringLiteral("_restored")); }
};

}  // namespace quellix::app

// On an X server of its own, started before the application connects to it.
int main(int argc, char** argv) {
  return quellix::app::runOnVirtualDisplay(argc, argv, {1280, 800}, [&](QApplication&) {
    QApplication::setApplicationName(QStringLiteral("Quellix Ledger"));
    quellix::app::MainRoadTest test;
    return QTest::qExec(&test, argc, argv);
  });
}

#include "main_road_test.moc"
