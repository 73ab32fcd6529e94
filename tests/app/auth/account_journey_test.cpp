#include <QtTest>
#include <atomic>
#include <filesystem>

#include "app/auth/email_confirmation_pending_screen.h"
#include "app/auth/profile_switcher_screen.h"
#include "app/auth/sign_in_screen.h"
#include "app/auth/sign_up_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "backend/backend_server.h"
#include "core/backend/backend_client.h"
#include "core/backend/curl_transport.h"
#include "core/backend/memory_auth_storage.h"
#include "core/navigation/app_router.h"
#include "core/shell/session_preparation.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

// A newcomer's road against the backend stand-in running in this process: sign up, confirm
// through the mailed link, sign in, choose the owner in the switcher, reach the dashboard, and
// sign out completely with a backup left behind.
class AccountJourneyTest : public QObject {
  Q_OBJECT

  static void type(CustomTextField* field, const QString& text) {
    field->input()->clear();
    QTest::keyClicks(field->input(), text);
  }

  static CustomButton* button(QWidget* screen, const QString& label) {
    for (auto* candidate : screen->findChildren<CustomButton*>()) {
      if (candidate->label() == label) return candidate;
    }
    return nullptr;
  }

  // Opens the newest link of `type` mailed to `email`, as the user's browser would.
  static void openMailedLink(standin::BackendServer& server, const std::string& email, const std::string& type) {
    std::string link;
    for (const auto& mail : server.sentMails()) {
      if (mail.to == email && mail.type == type) link = mail.link;
    }
    QVERIFY2(!link.empty(), "a link was mailed");
    HttpRequest request;
    request.url = link;
    const HttpResponse response = CurlTransport().send(request);
    QCOMPARE(response.status, 303);
  }

 private slots:
  void signUpConfirmSignInChooseTheOwnerAndSignOutCompletely() {
    standin::BackendServer::Options serverOptions;
    serverOptions.dev = true;
    serverOptions.passwordIterations = 1000;
    standin::BackendServer server(serverOptions);
    server.start(0);
    BackendConfig config;
    config.url = server.url();
    config.anonKey = server.anonKey();
    config.requestTimeout = std::chrono::seconds(10);
    auto client = std::make_shared<BackendClient>(config, nullptr, std::make_shared<MemoryAuthStorage>());

    ScreenTestEnvironment::Options options;
    options.signedIn = false;
    options.client = client;
    ScreenTestEnvironment env(options);
    const std::string email = "newcomer+shop@example.com";

    auto* signUp = qobject_cast<SignUpScreen*>(env.open("/sign-up"));
    QVERIFY(signUp);
    type(signUp->emailField(), QString::fromStdString(" " + email + " "));
    type(signUp->passwordField(), QStringLiteral("secret1"));
    type(signUp->confirmationField(), QStringLiteral("secret1"));
    signUp->signUp();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/confirm-email?email=newcomer%2Bshop%40example.com"));

    auto* confirm = qobject_cast<EmailConfirmationPendingScreen*>(env.open(env.router().currentLocation()));
    QVERIFY(confirm);
    openMailedLink(server, email, "signup");
    button(confirm, QStringLiteral("I already confirmed"))->click();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/sign-in?email=newcomer%2Bshop%40example.com"));

    auto* signIn = qobject_cast<SignInScreen*>(env.open(env.router().currentLocation()));
    QVERIFY(signIn);
    QCOMPARE(signIn->emailField()->text(), QString::fromStdString(email));
    type(signIn->passwordField(), QStringLiteral("secret1"));
    signIn->signIn();
    env.settle();
    const auto session = client->auth().currentSession();
    QVERIFY2(session.has_value(), "the password sign-in made a session");
    const std::string userId = session->user.id;

    // What the sign-in state listener does next: prepare the account's books, then the switcher.
    bool prepared = false;
    prepareSignedInSession(env.container(), session->user, [&](std::exception_ptr error) {
      QVERIFY(!error);
      prepared = true;
    });
    for (int i = 0; i < 50 && !prepared; ++i) env.settle();
    QVERIFY(prepared);
    auto* switcher = qobject_cast<ProfileSwitcherScreen*>(env.open("/profile-switcher"));
    QVERIFY(switcher);
    env.settle();
    QCOMPARE(switcher->profiles().profiles().size(), size_t(1));
    const SwitcherProfile owner = switcher->profiles().profiles()[0];
    QCOMPARE(owner.id, userId);
    switcher->chooseProfile(owner);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/dashboard"));

    switcher = qobject_cast<ProfileSwitcherScreen*>(env.open("/profile-switcher"));
    QVERIFY(switcher);
    switcher->signOutCompletely();
    for (int i = 0; i < 50 && env.router().currentLocation() != "/sign-in"; ++i) env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/sign-in"));
    QVERIFY2(!client->auth().currentSession(), "the backend session is ended");
    bool backedUp = false;
    for (const auto& entry : std::filesystem::directory_iterator(env.storage().directories().getBackupsDir(userId))) {
      backedUp = backedUp || entry.path().filename().string().rfind("auto_backup_", 0) == 0;
    }
    QVERIFY2(backedUp, "an auto_backup_ file in the user's backups folder");
    server.stop();
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::AccountJourneyTest)
#include "account_journey_test.moc"
