#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "app/admin_settings/profile_settings_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/shell/main_window.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "refused_form_view.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

// The profile settings in the whole window, from the smallest size the window allows up: Save
// Changes, at the foot of the page, refused for a name at its top brings the first refused name's
// message into view, with the cursor in it, and stores nothing.
class ProfileSettingsWindowTest : public QObject {
  Q_OBJECT

  static void clear(CustomTextField* field) {
    field->input()->selectAll();
    QTest::keyClick(field->input(), Qt::Key_Backspace);
  }

 private slots:
  void aRefusedNameShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void aRefusedNameShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/settings/profile");
    QVERIFY(window);
    auto* screen = qobject_cast<ProfileSettingsScreen*>(window->currentPage());
    QVERIFY(screen);
    QCOMPARE(window->size(), size);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("profileSettingsScroll"));
    QVERIFY(scroll);
    const std::string storedName = env.storage().getOrganization()->name;

    // Both names emptied: the owner's, above the business's, comes first; then the business's.
    clear(screen->adminNameField());
    clear(screen->businessNameField());
    for (CustomTextField* refused : {screen->adminNameField(), screen->businessNameField()}) {
      scrollFormTo(scroll, true);
      QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
      env.settle();
      QVERIFY(!refused->errorLabel()->text().isEmpty());
      for (QWidget* shown : {static_cast<QWidget*>(refused->input()), static_cast<QWidget*>(refused->errorLabel())}) {
        const QString outside = outsideFormView(scroll, shown);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
      }
      QVERIFY(refused->input()->hasFocus());
      if (refused == screen->adminNameField()) {
        saveWindowPicture(*window, QStringLiteral("profile_settings_name_message"));
        QTest::keyClicks(refused->input(), QStringLiteral("Maya Owner"));
      }
    }
    QCOMPARE(env.storage().getOrganization()->name, storedName);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ProfileSettingsWindowTest)
#include "profile_settings_window_test.moc"
