#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/customer.h"
#include "core/state/state.h"

namespace quellix::app {

class ContactListPage;
class PartyListModel;
class PartyRowDelegate;
class TappableListView;
template <class T>
class QuellContactListScaffold;

// The organisation's active customers, 30 a page, with a search (name, e-mail or phone), each
// with its balance and what it means. A row opens the customer's purchase history; its pencil
// opens the form in edit mode; the floating button adds a customer. The search text and the page
// are the application's (they outlast the screen); the page and count follow the customer rows.
class CustomerScreen : public QWidget {
  Q_OBJECT

 public:
  explicit CustomerScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~CustomerScreen() override;

  ContactListPage* page() const;
  QWidget* addButton() const { return add_; }
  // The rows of the page shown (none while loading, failed or empty).
  PartyListModel* model() const;
  TappableListView* list() const;

  void showAddCustomerDialog(std::optional<Customer> customer = std::nullopt);
  void showHistory(int row);

 private:
  QWidget* buildList(const std::vector<Customer>& customers);
  QWidget* buildEmpty();
  void showCounts();
  void onRowTapped(int row, QPoint where, QRect rowRect);

  ScreenContext context_;
  QuellContactListScaffold<Customer>* scaffold_ = nullptr;
  QWidget* add_ = nullptr;
  QPointer<PartyListModel> model_;
  QPointer<TappableListView> list_;
  QPointer<PartyRowDelegate> delegate_;
  std::vector<Customer> shown_;
  std::vector<Subscription> watches_;
};

}  // namespace quellix::app
