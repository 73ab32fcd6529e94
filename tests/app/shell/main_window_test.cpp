#include <QtTest>

#include "app/shell/main_window.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTitleAndSize() {
    quellix::app::MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quellix Ledger"));
    QCOMPARE(window.size(), QSize(1280, 800));
    QCOMPARE(window.minimumSize(), QSize(1024, 720));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
