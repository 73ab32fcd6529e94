#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/eliding_label.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/pos/cart_line_row.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/shell/main_window.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/model/product.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

namespace {

QString rectText(const QRect& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

Product sellable(int64_t id, const std::string& name, double price) {
  Product product;
  product.id = id;
  product.name = name;
  product.sku = "EDGE-" + std::to_string(id);
  product.unit = "pcs";
  product.sellingPrice = price;
  product.costPrice = price / 2;
  product.currentStock = 50;
  return product;
}

// Scrolls every scroll area that holds `widget` until it is in view, as a person would before
// clicking it.
void scrollIntoView(QWidget* widget) {
  for (QWidget* holder = widget->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(holder)) scroll->ensureWidgetVisible(widget, 0, 0);
  }
  QApplication::processEvents();
}

void saveWindowShot(QWidget& window, const QString& name) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + name + QStringLiteral(".png"));
}

}  // namespace

// The point of sale in the whole window at the sizes a shop's screen has, from the smallest the
// window allows up: what stands at the right edge of the cart and at the bottom of the payment
// dialog is on the window, whole.
class PosWindowEdgesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  std::unique_ptr<MainWindow> window_;

  POSScreen* pos() const { return qobject_cast<POSScreen*>(window_->currentPage()); }
  CartNotifier& cart() { return env_->container().notifier(cartProvider); }

  void openPos(QSize size, const std::string& language, bool dark) {
    ScreenTestEnvironment::Options options;
    options.language = language;
    options.dark = dark;
    env_ = std::make_unique<ScreenTestEnvironment>(options);
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->resize(size);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->router().go("/pos");
    env_->settle();
    QVERIFY(pos());
    QCOMPARE(window_->size(), size);
  }

 private slots:
  void cleanup() {
    window_.reset();
    env_.reset();
  }

  void everyLineTotalStandsWholeInsideItsTile_data() { addWindowEdgeCases(); }
  // Short figures, a nine-digit one and a name longer than the pane: each line's total is in its
  // tile, in its 75 px slot, every figure of it drawn; the tile itself is inside the cart's view;
  // the long name gives way with an ellipsis and its whole text in the tool tip.
  void everyLineTotalStandsWholeInsideItsTile() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    openPos(size, language.toStdString(), dark);
    const std::string longName =
        "Himalayan Organic Arabica Coffee Beans, Medium Roast, Family Pack of Twelve Vacuum Bags";
    cart().addProduct(sellable(990001, "Tea", 81.00), "pcs");
    cart().addProduct(sellable(990002, "Sugar 1 kg", 117.80), "pcs");
    cart().addProduct(sellable(990003, "Gold bar", 99999994.99), "pcs");
    cart().addProduct(sellable(990004, longName, 81.00), "pcs");
    BatchSelection pick;
    pick.batchNumber = "B-7";
    pick.quantity = 1;
    cart().addProduct(sellable(990005, longName + " (picked)", 117.80), "pcs", std::vector<BatchSelection>{pick});
    env_->settle();
    QApplication::processEvents();
    saveWindowShot(*window_, QStringLiteral("pos_cart_totals_") + QString::fromLatin1(QTest::currentDataTag()));

    CartPane* pane = pos()->cartPane();
    auto* scroll = qobject_cast<QScrollArea*>(pane->linesHost()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    const QRect view = rectInWindow(scroll->viewport());
    const QList<CartLineRow*> rows = pane->linesHost()->findChildren<CartLineRow*>();
    QCOMPARE(rows.size(), 5);
    QStringList faults;
    for (CartLineRow* row : rows) {
      const QRect tile = rectInWindow(row);
      auto* total = row->findChild<ElidingLabel*>(QStringLiteral("lineTotal"));
      auto* name = row->findChild<ElidingLabel*>(QStringLiteral("lineName"));
      if (total == nullptr || name == nullptr) {
        faults << QStringLiteral("a line without its total or name");
        continue;
      }
      const QString what = total->fullText();
      if (tile.left() < view.left() || tile.right() > view.right()) {
        faults << QStringLiteral("tile of %1 %2 runs out of the cart's view %3").arg(what, rectText(tile), rectText(view));
      }
      const QRect slot = rectInWindow(total);
      if (!tile.contains(slot)) faults << QStringLiteral("total %1 %2 outside its tile %3").arg(what, rectText(slot), rectText(tile));
      if (slot.width() != 75) faults << QStringLiteral("total %1 in a slot %2 px wide").arg(what).arg(slot.width());
      if (total->text() != what) faults << QStringLiteral("total shown as \"%1\" for %2").arg(total->text(), what);
      const int drawn = total->fontMetrics().horizontalAdvance(total->text());
      if (drawn > total->contentsRect().width()) {
        faults << QStringLiteral("total %1 needs %2 px in %3").arg(what).arg(drawn).arg(total->contentsRect().width());
      }
      // The name keeps clear of the stepper and of the total.
      const QRect nameBox = rectInWindow(name);
      if (nameBox.intersects(rectInWindow(row->minusButton())) || nameBox.intersects(slot)) {
        faults << QStringLiteral("name of %1 runs under the stepper or the total").arg(what);
      }
      if (name->text() != name->fullText()) {
        if (!name->text().endsWith(QChar(0x2026))) faults << QStringLiteral("name cut without an ellipsis: ") + name->text();
        if (name->toolTip() != name->fullText()) faults << QStringLiteral("a cut name without its tool tip");
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    scroll->ensureWidgetVisible(rows.last());
    QApplication::processEvents();
    saveWindowShot(*window_, QStringLiteral("pos_cart_totals_end_") + QString::fromLatin1(QTest::currentDataTag()));
    // A nine-digit total is drawn smaller than a short one, not cut.
    auto totalOf = [&](int index) { return rows[index]->findChild<ElidingLabel*>(QStringLiteral("lineTotal")); };
    QVERIFY(totalOf(2)->font().pixelSize() < totalOf(0)->font().pixelSize());
    // The long name really did not fit, and gave way.
    QVERIFY(rows[3]->findChild<ElidingLabel*>(QStringLiteral("lineName"))->text().endsWith(QChar(0x2026)));
  }

  void theMethodListShowsAllFiveInsideTheWindow_data() { addWindowEdgeCases(); }
  // The payment dialog's Method list, opened on each row of a three-way split, lies inside the
  // window with all five methods on it.
  void theMethodListShowsAllFiveInsideTheWindow() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    openPos(size, language.toStdString(), dark);
    cart().addProduct(sellable(990001, "Tea", 81.00), "pcs");
    env_->settle();
    pos()->cartPane()->payButton()->click();
    env_->settle();
    auto* dialog = window_->findChild<PaymentDialog*>();
    QVERIFY(dialog);
    for (int more = 0; more < 2; ++more) {
      dialog->addSplitPaymentButton()->click();
      env_->settle();
    }
    QCOMPARE(dialog->rowWidgets().size(), size_t{3});
    const QRect windowRect = window_->rect();
    for (size_t row = 0; row < dialog->rowWidgets().size(); ++row) {
      QuellDropdown* method = dialog->rowWidgets().at(row).method;
      QVERIFY(method);
      scrollIntoView(method->box());
      QVERIFY(window_->rect().contains(rectInWindow(method->box())));
      QTest::mouseClick(method->box(), Qt::LeftButton);
      env_->settle();
      QListWidget* list = method->list();
      QVERIFY(list);
      QCOMPARE(list->count(), 5);
      if (row == dialog->rowWidgets().size() - 1) {
        saveWindowShot(*window_, QStringLiteral("pos_payment_method_list_") + QString::fromLatin1(QTest::currentDataTag()));
      }
      const QRect shown = rectInWindow(list);
      QVERIFY2(windowRect.contains(shown),
               qPrintable(QStringLiteral("row %1: list %2 in window %3").arg(row).arg(rectText(shown), rectText(windowRect))));
      for (int item = 0; item < list->count(); ++item) {
        const QRect itemRect = list->visualItemRect(list->item(item));
        QVERIFY2(list->viewport()->rect().contains(itemRect),
                 qPrintable(QStringLiteral("row %1: %2 is not shown").arg(row).arg(list->item(item)->text())));
      }
      method->close();
      env_->settle();
    }
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PosWindowEdgesTest)
#include "pos_window_edges_test.moc"
