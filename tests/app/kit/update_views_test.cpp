/*
 * Tests the dialog and the banner that offer a new version without starting a browser: both are
 * given recorder's function as their way to open a link, and it notes the address in opened_.
 * offer builds the update details, with defaults that a test overrides to make an update
 * mandatory, drop its notes or change its address. The dialog tests share window_, so each ends
 * its overlay and runs the queued deletions, while the banner gets a page of its own.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/update_banner.h"
#include "app/kit/update_dialog.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "kit_screenshot.h"

namespace quellix::app {

class UpdateViewsTest : public QObject {
  Q_OBJECT

  ThemeData theme_ = AppTheme::lightTheme();
  QWidget window_;
  std::vector<std::string> opened_;

  UpdatePrompt::OpenUrl recorder() {
    // Returns true, meaning that the link was opened, so a failure message in these tests can't
    // come from the opener. It holds this and must not outlive the test object.
    return [this](const std::string& url) {
      opened_.push_back(url);
      return true;
    };
  }

  static AppUpdateInfo offer(bool mandatory, std::string notes = "Faster reports.",
                             std::string url = "https://example.com/quellix-2.0.0.deb") {
    return {true, "2.0.0", std::move(notes), std::move(url), mandatory};
  }

 private slots:
  void initTestCase() {
    ThemeStyle::apply(theme_);
    window_.resize(800, 600);
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  // Runs before each test, so that counts such as one opened address start from nothing.
  void init() { opened_.clear(); }

  void optionalUpdateClosesAfterDownload() {
    QuellDialogOverlay* overlay = UpdateDialog::open(&window_, offer(false), recorder());
    auto* dialog = qobject_cast<UpdateDialog*>(overlay->dialog());
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Update Available (v2.0.0)"));
    QVERIFY(dialog->laterButton());
    QVERIFY(dialog->notesBox());
    saveKitScreenshot(window_, QStringLiteral("update_dialog_light"));
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QCOMPARE(opened_, std::vector<std::string>{"https://example.com/quellix-2.0.0.deb"});
    QVERIFY(overlay->isFinished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void mandatoryUpdateStaysOpen() {
    QuellDialogOverlay* overlay = UpdateDialog::open(&window_, offer(true, ""), recorder());
    auto* dialog = qobject_cast<UpdateDialog*>(overlay->dialog());
    QVERIFY(!dialog->laterButton());
    // The notes were passed as an empty string, so the dialog leaves out their box altogether.
    QVERIFY(!dialog->notesBox());
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QCOMPARE(opened_.size(), 1u);
    // A click outside and Escape, which would dismiss an ordinary dialog, must both leave a
    // mandatory one open, just as the download did.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(overlay, Qt::Key_Escape);
    QVERIFY(!overlay->isFinished());
    // Closing from code still works, and is needed here so that the overlay does not stay over
    // window_ for the next test.
    overlay->finish(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Only an https address reaches the browser; any other shows the failure message instead.
  void nonHttpsAddressIsNeverOpened() {
    QuellDialogOverlay* overlay = UpdateDialog::open(&window_, offer(false, "", "file:///usr/bin/xterm"), recorder());
    auto* dialog = qobject_cast<UpdateDialog*>(overlay->dialog());
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // The recorder was not called at all, so the address was turned down before the opener was
    // reached.
    QVERIFY(opened_.empty());
    AppToast* toast = AppToastHost::forWidget(&window_)->currentToast();
    QVERIFY(toast);
    QCOMPARE(toast->messageLabel()->text(), QStringLiteral("Could not open download link"));
    // The update is optional, so the dialog closes after the press even though nothing was opened.
    QVERIFY(overlay->isFinished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void bannerOpensAndDismisses() {
    QWidget page;
    page.resize(600, 120);
    auto* banner = new UpdateBanner(theme_, offer(false), recorder(), &page);
    banner->setGeometry(16, 16, 560, 72);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    saveKitScreenshot(page, QStringLiteral("update_banner_light"));
    // The click lands on the banner's own surface, away from its buttons, and counts as a
    // download.
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(opened_.size(), 1u);
    QCOMPARE(banner->dismissButton()->toolTip(), QStringLiteral("Dismiss"));
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    // Dismissing hides the banner without deleting it, so the pointer can still be asked.
    QVERIFY(banner->isHidden());

    UpdateBanner mandatory(theme_, offer(true), recorder());
    // A mandatory update can't be waved away, so its banner has no dismiss button and the accessor
    // returns null.
    QVERIFY(!mandatory.dismissButton());
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::UpdateViewsTest)
#include "update_views_test.moc"
