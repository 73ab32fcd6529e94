#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "admin_settings_test_support.h"
#include "app/admin_settings/reset_organization_screen.h"
#include "app/kit/custom_button.h"
#include "app/shell/main_window.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"
#include "window_edge_cases.h"

namespace quellix::app {

// The question before a reset, "Export your data first?", in the whole window from the smallest
// size the window allows up: its title, every line of its message and both buttons are on the
// window, nothing of the message scrolled away.
class ResetExportQuestionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theExportQuestionIsWhollyShown_data() {
    addWindowEdgeCases();
  }
  void theExportQuestionIsWhollyShown() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment::Options options;
    options.language = language.toStdString();
    options.dark = dark;
    ScreenTestEnvironment env(options);
    ScriptedAdminHooks hooks;
    QVERIFY(env.container().read(securityControllerProvider)->setPin("2468", 4, "recovery-hash"));
    env.container().invalidate(isPinEnabledProvider);
    env.settle();
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/settings/data-management/reset-organization");
    QVERIFY(window);
    auto* screen = qobject_cast<ResetOrganizationScreen*>(window->currentPage());
    QVERIFY(screen);
    QVERIFY(screen->resetButton()->isEnabled());
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    env.settle();
    QApplication::processEvents();

    QuellDialogOverlay* overlay = topDialog(window.get());
    QVERIFY(overlay);
    QWidget* box = overlay->dialog();
    auto* title = box->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    auto* message = box->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    QVERIFY(title && message);
    QCOMPARE(title->text(), QStringLiteral("Export your data first?"));
    QVERIFY(message->text().endsWith(QStringLiteral("Would you like to export your data now?")));
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/reset_export_question_") +
                         QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    }

    const QRect windowRect = window->rect();
    const QRect boxRect = rectInWindow(box, window.get());
    QVERIFY(windowRect.contains(boxRect));
    // The kit's alert widths hold: between 280 and 560, 40 px clear of each side.
    QVERIFY(boxRect.width() >= 280 && boxRect.width() <= std::min(560, size.width() - 80));
    QStringList faults;
    for (const char* name : {"dialogTitle", "dialogMessage", "dialogCancel", "dialogConfirm"}) {
      const QWidget* part = box->findChild<QWidget*>(QString::fromLatin1(name));
      if (part == nullptr || !part->isVisible()) {
        faults << QStringLiteral("%1 is not shown").arg(QString::fromLatin1(name));
        continue;
      }
      if (!boxRect.contains(rectInWindow(part, window.get()))) faults << QStringLiteral("%1 is cut by the box").arg(QString::fromLatin1(name));
    }
    // Every line of the message is drawn: the label is as tall as its text at its width, and the
    // part of the box it is seen through shows all of it.
    if (message->height() < message->heightForWidth(message->width())) {
      faults << QStringLiteral("the message needs %1 px and has %2").arg(message->heightForWidth(message->width())).arg(message->height());
    }
    auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("dialogMessageScroll"));
    const QWidget* seenThrough = scroll != nullptr ? scroll->viewport() : box;
    if (!rectInWindow(seenThrough, window.get()).contains(rectInWindow(message, window.get()))) faults << QStringLiteral("part of the message is out of view");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));

    QVERIFY(answerTopDialog(window.get(), QVariant(false)));
    env.settle();
    QVERIFY(answerTopDialog(window.get(), QVariant(false)));  // "No export created" -> Go Back
    env.settle();
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ResetExportQuestionWindowTest)
#include "reset_export_question_window_test.moc"
