#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/shell/main_window.h"
#include "app/transactions/add_expense_screen.h"
#include "core/model/expense.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "refused_form_view.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

// The expense form in the whole window, from the smallest size the window allows up: Save pressed
// at the form's foot without an amount brings the amount's message, at the form's top, into view,
// with the cursor in it, and stores nothing.
class ExpenseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void saveWithoutAnAmountShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void saveWithoutAnAmountShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/expenses/add");
    QVERIFY(window);
    auto* screen = qobject_cast<AddExpenseScreen*>(window->currentPage());
    QVERIFY(screen);
    QCOMPARE(window->size(), size);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("ledgerEntryScroll"));
    QVERIFY(scroll);
    const int64_t before = env.storage().database().collection<Expense>().count();

    scrollFormTo(scroll, true);
    CustomTextField* amount = screen->amountField();
    QVERIFY2(!outsideFormView(scroll, amount).isEmpty(), "the amount was in view before the press");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();

    QVERIFY(amount->errorLabel()->isVisible());
    for (QWidget* shown : {static_cast<QWidget*>(amount->input()), static_cast<QWidget*>(amount->errorLabel())}) {
      const QString outside = outsideFormView(scroll, shown);
      QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
    QVERIFY(amount->input()->hasFocus());
    QCOMPARE(env.storage().database().collection<Expense>().count(), before);
    QCOMPARE(env.router().currentLocation(), std::string("/expenses/add"));
    saveWindowPicture(*window, QStringLiteral("expense_amount_message"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ExpenseWindowTest)
#include "expense_window_test.moc"
