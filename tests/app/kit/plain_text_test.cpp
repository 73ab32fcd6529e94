/*
 * Feeds one string of tags, an ampersand and an image to the toast, the dialogs and the error and
 * empty panels, and checks that their labels hold it as plain text. The toast and the dialogs open
 * over window_, which initTestCase shows beforehand, while the panels are built on the stack and
 * searched without being shown. Both tests pass the labels they find to verifyLiteral.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

// Names people typed and backend messages may hold anything, markup included: the kit shows
// them literally.
class PlainTextTest : public QObject {
  Q_OBJECT

  const QString markup_ = QStringLiteral("<b>x</b> & <img src=q>");
  QWidget window_;

  // QVERIFY and QCOMPARE return from this helper alone, so after a failure here the calling test
  // still runs its next lines.
  void verifyLiteral(QLabel* label) {
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->text().contains(markup_));
  }

 private slots:
  void initTestCase() {
    ThemeStyle::apply(AppTheme::lightTheme());
    window_.resize(800, 600);
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  void toastsAndDialogsShowTextLiterally() {
    showAppToast(&window_, markup_);
    verifyLiteral(AppToastHost::forWidget(&window_)->currentToast()->messageLabel());

    QuellDialogOverlay* confirm = QuellDialog::confirmation(&window_, markup_, markup_, QStringLiteral("OK"), {}, {});
    verifyLiteral(confirm->findChild<QLabel*>(QStringLiteral("dialogTitle")));
    verifyLiteral(confirm->findChild<QLabel*>(QStringLiteral("dialogMessage")));
    confirm->finish(std::nullopt);

    QuellDialogOverlay* selection = QuellDialog::selection<QString>(
        &window_, QStringLiteral("Pick"), {markup_}, [](const QString& s) { return s; }, std::nullopt, {}, {});
    verifyLiteral(selection->findChild<QLabel*>(QStringLiteral("selectionLabel")));
    selection->finish(std::nullopt);
    // Runs the deletions queued by deleteLater now, while window_ still stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void statePanelsShowTextLiterally() {
    const ThemeData theme = AppTheme::lightTheme();
    QuellErrorState error(theme, markup_);
    for (QLabel* label : error.findChildren<QLabel*>()) {
      // A label without text cannot hold the string, so it is passed over.
      if (!label->text().isEmpty()) verifyLiteral(label);
    }
    QuellEmptyState empty(theme, markup_, markup_);
    int literal = 0;
    for (QLabel* label : empty.findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      verifyLiteral(label);
      ++literal;
    }
    // Without the count, a panel that showed no text at all would pass the loop. Two stands for
    // one label for each markup_ argument.
    QCOMPARE(literal, 2);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PlainTextTest)
#include "plain_text_test.moc"
