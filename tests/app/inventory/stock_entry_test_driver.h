#pragma once

// What the stock form tests (stock entry, adjustment, both returns) do to a form page: type into
// its fields, choose from its lists, press save and read the toasts it left.

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/searchable_dropdown.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"

namespace quellix::app::stockformtest {

// Stores `product` in the organisation with `quantity` base units of opening stock at `unitCost`;
// answers its id.
template <typename Environment>
int64_t seedStockedProduct(Environment& env, Product product, double quantity, double unitCost) {
  int64_t id = 0;
  env.seed([&](LocalStorageService&, const std::string& orgId) {
    InventoryService& inventory = *env.container().read(inventoryServiceProvider);
    product.orgId = orgId;
    product = inventory.createProduct(product);
    OpeningStockRequest opening;
    opening.orgId = orgId;
    opening.productId = product.id;
    opening.quantity = quantity;
    opening.unitCost = unitCost;
    inventory.recordOpeningStock(opening);
    id = product.id;
  });
  return id;
}

template <typename T>
T* named(QWidget* root, const QString& name) {
  T* found = root->findChild<T*>(name);
  if (!found) qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
  return found;
}

// Replaces the field's text as a user would, key by key.
inline void typeInto(QLineEdit* input, const QString& text) {
  input->setFocus();
  input->selectAll();
  QTest::keyClick(input, Qt::Key_Backspace);
  QTest::keyClicks(input, text);
}
inline void typeInto(CustomTextField* field, const QString& text) { typeInto(field->input(), text); }

// Types the option's label into the searchable list and takes the first option it leaves.
inline void choose(SearchableDropdown* field, const QString& label) {
  typeInto(field->input(), label);
  QTest::keyClick(field->input(), Qt::Key_Return);
}

// The messages of the toasts shown or waiting in the window, oldest first; they are closed.
inline std::vector<std::string> takeToasts(QWidget* window) {
  std::vector<std::string> messages;
  ToastQueue& queue = AppToastHost::forWidget(window)->queue();
  while (const ToastRequest* shown = queue.current()) {
    messages.push_back(shown->message);
    queue.close(*queue.currentId());
  }
  return messages;
}

// Saves the page in both looks twice: as it opens at the top, and scrolled to its summary.
template <typename Environment, typename Screen>
void shootTopAndEnd(Environment& env, Screen* screen, const QString& name) {
  auto restyle = [&]() -> QWidget* {
    screen->applyContext(env.context());
    env.settle();
    return screen;
  };
  auto* scroll = named<QScrollArea>(screen, QStringLiteral("stockFormScroll"));
  scroll->verticalScrollBar()->setValue(0);
  env.forEachLook(*screen, name, restyle);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  env.forEachLook(*screen, name + QStringLiteral("_end"), restyle);
}

}  // namespace quellix::app::stockformtest
