/*
 * Drives the dialogs with simulated mouse and key events over a shown window, and checks their
 * answers, their sizes and what scrolls. A test opens an overlay through QuellDialog, finds its
 * parts by object name, and reads the answer that a callback wrote to a local variable. Those
 * callbacks capture locals by reference, so an overlay has to finish before the locals go out of
 * scope. Several tests end by running the queued deletions, so that an old overlay does not linger
 * in the shared window_.
 */
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_metrics.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

class QuellDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls init before each test function, so a test that resized the window, or failed
  // before it could restore the size, still leaves the next one 800 by 600.
  void init() {
    ThemeStyle::apply(AppTheme::lightTheme());
    window_.resize(800, 600);
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  void baseWidthRule() {
    // The rows agree with the window's width less 48, held between 280 and 400. A window of 400
    // gives 352 and one of 448 just reaches 400, while 300 would give 252 and is raised to 280. At
    // 100 the lower limit wins, though the dialog is then wider than its window.
    const std::pair<int, int> rows[] = {{300, 280}, {400, 352}, {448, 400}, {1920, 400}, {100, 280}};
    for (auto [window, dialog] : rows) QCOMPARE(QuellDialogMetrics::baseWidth(window), dialog);
  }

  // true only from confirm, false from cancel, none from a click outside or Escape.
  void confirmationAnswers() {
    struct Row {
      const char* how;
      std::optional<bool> expected;
    };
    const Row rows[] = {{"confirm", true}, {"cancel", false}, {"outside", std::nullopt}, {"escape", std::nullopt}};
    for (const Row& row : rows) {
      int calls = 0;
      // Starts as false, so an empty answer must have been written by the callback. For the cancel
      // row, where false is also the expected answer, the call count proves that the callback ran.
      std::optional<bool> answer = false;
      QuellDialogOverlay* overlay = QuellDialog::confirmation(
          &window_, QStringLiteral("Delete product?"), QStringLiteral("This cannot be undone."),
          QStringLiteral("Delete"), {}, [&](std::optional<bool> a) {
            ++calls;
            answer = a;
          });
      const std::string how = row.how;
      if (how == "confirm") QTest::mouseClick(button(overlay, "dialogConfirm"), Qt::LeftButton);
      if (how == "cancel") QTest::mouseClick(button(overlay, "dialogCancel"), Qt::LeftButton);
      // The click goes to the overlay itself, near its top left corner, away from the dialog box.
      if (how == "outside") QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
      if (how == "escape") QTest::keyClick(overlay, Qt::Key_Escape);
      // A dialog answers once: a button that reported its answer and then closed with a second,
      // empty one would make this 2.
      QCOMPARE(calls, 1);
      // The row's name becomes the failure message, since the loop would otherwise not tell which
      // way of closing went wrong.
      QVERIFY2(answer == row.expected, row.how);
      QVERIFY(overlay->isFinished());
      // Carries out deletions queued by deleteLater before the next pass opens another overlay in
      // the same window.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void destructiveConfirmUsesErrorColour() {
    const ThemeData theme = AppTheme::lightTheme();
    for (bool destructive : {false, true}) {
      QuellDialogOverlay* overlay = QuellDialog::confirmation(
          &window_, QStringLiteral("Reset"), QStringLiteral("Sure?"), QStringLiteral("Reset"),
          {.cancelText = QStringLiteral("Keep"), .isDestructive = destructive}, {});
      QCOMPARE(button(overlay, "dialogCancel")->text(), QStringLiteral("Keep"));
      // The colour is read as an unsigned ARGB number from the button's fill property, not from
      // painted pixels, so it compares directly with the theme's value.
      QCOMPARE(button(overlay, "dialogConfirm")->property("fill").toUInt(),
               destructive ? theme.colors.error : theme.colors.primary);
      if (destructive) screenshot("dialog_confirmation.png");
      overlay->finish(std::nullopt);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void infoClosesWithOk() {
    bool closed = false;
    // The OK button goes by the same object name as the confirm button of a confirmation, and the
    // callback takes no argument, as there is no choice to report.
    QuellDialogOverlay* overlay =
        QuellDialog::info(&window_, QStringLiteral("Saved"), QStringLiteral("All done."), [&] { closed = true; });
    QCOMPARE(button(overlay, "dialogConfirm")->text(), QStringLiteral("OK"));
    QTest::mouseClick(button(overlay, "dialogConfirm"), Qt::LeftButton);
    QVERIFY(closed);
  }

  // A message longer than the window is high: the box takes the window's height less its margin,
  // the title and the buttons stay on it, the message scrolls (the wheel over the title scrolls
  // it too), and its end can be brought into view. A short one is shown whole, without a bar.
  void aLongMessageScrollsBetweenItsTitleAndButtons() {
    window_.resize(640, 360);
    // Lets the resize and its layout work finish first, because the box is measured against the
    // window's height below.
    QApplication::processEvents();
    QString message;
    for (int line = 1; line <= 30; ++line) message += QStringLiteral("Line %1 of a message that goes on.\n").arg(line);
    message += QStringLiteral("Would you like to go on?");
    QuellDialogOverlay* overlay = QuellDialog::confirmation(&window_, QStringLiteral("A long question"), message,
                                                            QStringLiteral("Go on"), {}, [](std::optional<bool>) {});
    QApplication::processEvents();
    QWidget* box = overlay->dialog();
    // The box is not a direct child of window_, so its corner is mapped into window coordinates
    // before the two rectangles are compared.
    const QRect boxRect(box->mapTo(&window_, QPoint(0, 0)), box->size());
    QVERIFY(window_.rect().contains(boxRect));
    // The margin is 48 px in all: a window 360 high gives a box of 312.
    QCOMPARE(box->height(), window_.height() - 48);
    QVERIFY(box->width() >= QuellDialogMetrics::alertMinWidth() &&
            box->width() <= QuellDialogMetrics::alertMaxWidth(window_.width()));
    for (const char* name : {"dialogTitle", "dialogCancel", "dialogConfirm"}) {
      auto* part = box->findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(boxRect.contains(QRect(part->mapTo(&window_, QPoint(0, 0)), part->size())), name);
    }
    auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("dialogMessageScroll"));
    QVERIFY(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    // A maximum above 0 means that the message is taller than the viewport; the value of 0 checked
    // next means that it opens at its first line.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    // The title does not take the wheel: the box it passes the turn to scrolls the message.
    QWidget* title = box->findChild<QWidget*>(QStringLiteral("dialogTitle"));
    const QPoint at = title->mapTo(box, title->rect().center());
    // An angle delta of -120 is one notch of an ordinary wheel, scrolling down. The pixel delta
    // stays empty, as it does for a mouse without fine scrolling.
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QVERIFY(bar->value() > 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    // One pixel on the label's last row, in viewport coordinates. If it lies inside the viewport
    // at the bar's maximum, the message can be read to its end.
    const QRect end(label->mapTo(scroll->viewport(), QPoint(0, label->height() - 1)), QSize(1, 1));
    QVERIFY(scroll->viewport()->rect().contains(end));
    screenshot("quell_dialog_long_message.png");
    overlay->finish(std::nullopt);

    QuellDialogOverlay* shortOne = QuellDialog::info(&window_, QStringLiteral("Saved"), QStringLiteral("All done."));
    QApplication::processEvents();
    // The search starts from this overlay's own dialog, because the long message's overlay was
    // finished but its deletion was not forced, and it holds a scroll area of the same name.
    auto* shortScroll = shortOne->dialog()->findChild<QScrollArea*>(QStringLiteral("dialogMessageScroll"));
    QCOMPARE(shortScroll->verticalScrollBar()->maximum(), 0);
    QVERIFY(shortOne->dialog()->height() < window_.height() - 48);
    shortOne->finish(std::nullopt);
    window_.resize(800, 600);
  }

  void selectionMarksOnlyAnEqualItemAndAnswersTheTappedOne() {
    const std::vector<std::string> units{"pcs", "kg", "litre"};
    const auto label = [](const std::string& s) { return QString::fromStdString(s); };
    // The first pass selects an item from the list, the second one that is not in it: "box" must
    // mark no row, and the rows must still answer.
    for (std::optional<std::string> selected : {std::optional<std::string>("kg"), std::optional<std::string>("box")}) {
      std::optional<std::string> answer;
      QuellDialogOverlay* overlay = QuellDialog::selection<std::string>(
          &window_, QStringLiteral("Unit"), units, label, selected, {},
          [&](std::optional<std::string> a) { answer = a; });
      // The rows are expected in the order of units, so rows[0] is pcs, rows[1] is kg and rows[2]
      // is litre.
      const QList<QPushButton*> rows = overlay->findChildren<QPushButton*>(QStringLiteral("selectionRow"));
      QCOMPARE(rows.size(), 3);
      const bool among = selected == std::optional<std::string>("kg");
      QCOMPARE(overlay->findChildren<QLabel*>(QStringLiteral("selectionCheck")).size(), among ? 1 : 0);
      QCOMPARE(rows[1]->property("selected").toBool(), among);
      QCOMPARE(rows[0]->findChild<QLabel*>(QStringLiteral("selectionLabel"))->font().weight(), QFont::Normal);
      if (among) {
        QCOMPARE(rows[1]->findChild<QLabel*>(QStringLiteral("selectionLabel"))->font().weight(), QFont::DemiBold);
        screenshot("dialog_selection.png");
      }
      // The row clicked is not the selected one in either pass, so the answer can't be the initial
      // selection handed back.
      QTest::mouseClick(rows[2], Qt::LeftButton);
      QCOMPARE(answer, std::optional<std::string>("litre"));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void longSelectionScrollsBelowAFixedTitle() {
    std::vector<int> items;
    for (int i = 1; i <= 50; ++i) items.push_back(i);
    QuellDialogOverlay* overlay = QuellDialog::selection<int>(
        &window_, QStringLiteral("Pick"), items, [](const int& i) { return QString::number(i); }, std::nullopt, {},
        {});
    QApplication::processEvents();
    auto* dialog = overlay->dialog();
    // Fifty rows would outgrow the window; the dialog has to stay within it and leave the rest to
    // the scroll bar.
    QVERIFY(dialog->height() <= window_.height());
    auto* scroll = overlay->findChild<QScrollArea*>(QStringLiteral("selectionScroll"));
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    auto* title = overlay->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    // The title's place is noted before scrolling and compared after it. A title inside the scroll
    // area would move up with the rows.
    const QPoint titleAt = title->mapTo(dialog, QPoint(0, 0));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCOMPARE(title->mapTo(dialog, QPoint(0, 0)), titleAt);
    // This overlay was opened with an empty callback, so the click also shows that closing works
    // with nothing to call.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(overlay->isFinished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Save only calls the action; the form closes when its content says so, with its answer.
  void formStaysOpenUntilItsActionCloses() {
    // The three widths reach both limits of the width rule and the range between them: 300 gives
    // 280, 400 gives 352 and 800 gives 400.
    for (int width : {300, 400, 800}) {
      window_.resize(width, 600);
      auto* content = new QWidget;
      // The field is a child of the content widget and goes when it goes, so the test uses the
      // field only until the form's deletion is run at the end of the pass.
      auto* field = new QLineEdit(content);
      (new QVBoxLayout(content))->addWidget(field);
      field->setText(QStringLiteral("Draft"));
      int saves = 0;
      int answers = 0;
      std::optional<QVariant> answer;
      QuellDialogOverlay* overlay = QuellDialog::form(
          &window_, QStringLiteral("New category"), content,
          [&] {
            ++saves;
            // close is given a widget from inside the form, not the overlay, so a form's content
            // can end its dialog without holding a pointer to it. With any text but "Tea" the
            // action just counts.
            if (field->text() == QStringLiteral("Tea")) QuellDialog::close(field, QVariant(field->text()));
          },
          [&](std::optional<QVariant> a) {
            ++answers;
            answer = a;
          });
      QApplication::processEvents();
      QCOMPARE(overlay->dialog()->width(), QuellDialogMetrics::baseWidth(width));
      QCOMPARE(button(overlay, "dialogSave")->property("fill").toUInt(), AppTheme::lightTheme().customColors.success);
      if (width == 400) screenshot("dialog_form.png");

      // First press, with "Draft" in the field: the action runs once, the form stays open and the
      // typed text is kept.
      QTest::mouseClick(button(overlay, "dialogSave"), Qt::LeftButton);
      QCOMPARE(saves, 1);
      QVERIFY(!overlay->isFinished());
      QCOMPARE(field->text(), QStringLiteral("Draft"));

      field->setText(QStringLiteral("Tea"));
      // Second press, now with "Tea": the action calls close, and the text comes back as the
      // answer. One answer after two presses shows that the first press reported nothing.
      QTest::mouseClick(button(overlay, "dialogSave"), Qt::LeftButton);
      QCOMPARE(answers, 1);
      QCOMPARE(answer, std::optional<QVariant>(QVariant(QStringLiteral("Tea"))));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void formCancelAndCustomDialog() {
    // Starts with a value, so finding it empty after Cancel proves that the callback ran and
    // passed none. The custom dialog below reuses the variable, which is empty by then, so the 7
    // must be its own.
    std::optional<QVariant> answer = QVariant(1);
    QuellDialogOverlay* overlay =
        QuellDialog::form(&window_, QStringLiteral("Edit"), new QLabel(QStringLiteral("x")), {},
                          [&](std::optional<QVariant> a) { answer = a; });
    QTest::mouseClick(button(overlay, "dialogCancel"), Qt::LeftButton);
    QVERIFY(!answer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* view = new QuellBaseDialog(QStringLiteral("Custom"), new QLabel(QStringLiteral("body")), {},
                                     AppTheme::lightTheme());
    overlay = QuellDialog::custom(&window_, view, [&](std::optional<QVariant> a) { answer = a; });
    // The title label is enough for close to find the dialog around it. window_ has no dialog
    // around it, so the later call reports false.
    QVERIFY(QuellDialog::close(view->titleLabel(), QVariant(7)));
    QCOMPARE(answer, std::optional<QVariant>(QVariant(7)));
    QVERIFY(!QuellDialog::close(&window_));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Buttons that fit stand side by side at the bottom right; buttons a translation made wider
  // than the 400-px frame stand one under the other, right-aligned, each at its full width.
  void actionRowStacksWhatDoesNotFit() {
    struct Row {
      QStringList labels;
      bool stacked;
    };
    const Row rows[] = {
        {{QStringLiteral("Delete"), QStringLiteral("Cancel"), QStringLiteral("Save")}, false},
        {{QStringLiteral("Delete this account now"), QStringLiteral("Cancel without changes"),
          QStringLiteral("Save the account as written")},
         true},
    };
    for (const Row& row : rows) {
      std::vector<QWidget*> actions;
      // The buttons are created without a parent and handed over through the dialog's action list;
      // the test keeps plain pointers to measure them and must not use them once the deletions
      // have run.
      for (const QString& label : row.labels) actions.push_back(new QPushButton(label));
      auto* view = new QuellBaseDialog(QStringLiteral("Edit Account"), new QLabel(QStringLiteral("body")), actions,
                                       AppTheme::lightTheme());
      QuellDialogOverlay* overlay = QuellDialog::custom(&window_, view, {});
      QApplication::processEvents();
      // The window is 800 wide, so the width rule gives its upper limit of 400, the frame that the
      // second row of labels must overflow.
      QCOMPARE(view->width(), 400);
      QCOMPARE(view->actionRow()->direction() == QBoxLayout::TopToBottom, row.stacked);
      for (QWidget* action : actions) {
        // A button narrower than its size hint would cut its text, so neither arrangement may
        // squeeze one.
        QVERIFY2(action->width() >= action->sizeHint().width(), qPrintable(static_cast<QPushButton*>(action)->text()));
        QVERIFY(view->rect().contains(QRect(action->mapTo(view, QPoint()), action->size())));
        if (row.stacked) {
          // Compares right edges, not left ones: stacked buttons differ in width, so only their
          // right edges line up. Both points are mapped into the dialog's coordinates.
          QCOMPARE(action->mapTo(view, QPoint(action->width(), 0)).x(),
                   actions.back()->mapTo(view, QPoint(actions.back()->width(), 0)).x());
        } else {
          QCOMPARE(action->y(), actions.back()->y());
        }
      }
      // Stacking keeps the order of the list from top to bottom, with the first action uppermost.
      if (row.stacked) QVERIFY(actions.front()->y() < actions.back()->y());
      overlay->finish(std::nullopt);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

 private:
  static QPushButton* button(QuellDialogOverlay* overlay, const char* name) {
    auto* found = overlay->findChild<QPushButton*>(QString::fromLatin1(name));
    // QVERIFY expands to a plain return and can't stand in a function that returns a value. qFatal
    // ends the program with the missing name instead of handing a null pointer to mouseClick.
    if (!found) qFatal("no button %s", name);
    return found;
  }
  void screenshot(const char* name) {
    QApplication::processEvents();
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    // Pictures are written only when the variable names a folder; an ordinary run stops here,
    // after pending events have been handled. The grab takes in window_ with its children, so an
    // open overlay is in the picture.
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    window_.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }

  QWidget window_;
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::QuellDialogTest)
#include "quell_dialog_test.moc"
