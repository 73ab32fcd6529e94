#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/inventory/stock_adjustment_screen.h"
#include "app/shell/main_window.h"
#include "core/model/stock_entry.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "stock_entry_test_driver.h"
#include "window_edge_cases.h"

namespace quellix::app {

using namespace stockformtest;

// The stock adjustment form in the whole window, from the smallest size the window allows up:
// Save pressed with the form scrolled to its top and no note brings the note's message into view,
// with the cursor in the note, and stores nothing.
class StockAdjustmentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void saveWithoutANoteShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void saveWithoutANoteShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment::Options options;
    options.language = language.toStdString();
    options.dark = dark;
    ScreenTestEnvironment env(options);
    Product jar;
    jar.name = "Glass Jar";
    jar.sku = "JAR-1";
    seedStockedProduct(env, jar, 10, 30);
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/inventory/adjustment");
    QVERIFY(window);
    auto* screen = qobject_cast<StockAdjustmentScreen*>(window->currentPage());
    QVERIFY(screen);
    QCOMPARE(window->size(), size);
    const size_t before = static_cast<size_t>(env.storage().database().collection<StockEntry>().count());

    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QStringLiteral("Glass Jar"));
    typeInto(named<CustomTextField>(screen, "adjustmentQuantity"), QStringLiteral("2"));
    env.settle();
    auto* scroll = named<QScrollArea>(screen, QStringLiteral("stockFormScroll"));
    scroll->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();

    auto* notes = named<CustomTextField>(screen, "adjustmentNotes");
    QVERIFY(notes);
    QLabel* message = notes->errorLabel();
    QCOMPARE(message->text(), QStringLiteral("Please provide a note for this adjustment"));
    QVERIFY(message->isVisible());
    const QRect view = rectInWindow(scroll->viewport(), window.get());
    const QRect shown = rectInWindow(message, window.get());
    QVERIFY2(view.contains(shown), qPrintable(QStringLiteral("message at y %1..%2, the form's view %3..%4")
                                                  .arg(shown.top())
                                                  .arg(shown.bottom())
                                                  .arg(view.top())
                                                  .arg(view.bottom())));
    QVERIFY(notes->input()->hasFocus());
    QCOMPARE(static_cast<size_t>(env.storage().database().collection<StockEntry>().count()), before);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/adjustment"));

    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/stock_adjustment_note_message_") +
                         QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    }
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::StockAdjustmentWindowTest)
#include "stock_adjustment_window_test.moc"
