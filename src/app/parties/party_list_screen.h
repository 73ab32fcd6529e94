#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/parties/party_list_view.h"
#include "app/shell/screen_context.h"
#include "core/inventory/party_search_text.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"
#include "core/screens/parties/party_list_rows.h"
#include "core/state/state.h"

namespace quellix {
class AppLocalizations;
class OrgMoneyFormatters;
}  // namespace quellix

namespace quellix::app {

class ContactListPage;
class TappableListView;
template <class T>
class QuellContactListScaffold;

// What the customer list and the vendor list differ in: their names, texts and providers.
template <class Party>
struct PartyListKind {
  using Message = std::string_view (AppLocalizations::*)() const;

  QString objectName;    // the screen's
  QString objectPrefix;  // "customer": the list is "customerList", its empty view "customerEmptyState"
  QString addButtonName;
  QString emptyIcon;
  Message addLabel;
  Message searchHint;
  Message emptyTitle;  // while nothing is searched for
  Message emptyMessage;
  Message addedToast;
  Message updatedToast;
  // The search text and the page are the application's: they outlast the screen.
  const NotifierProvider<PartySearchText>& search;
  const StateProvider<int64_t>& page;
  const AsyncProvider<std::vector<Party>>& list;
  const AsyncProvider<int64_t>& count;
  PartyListRow (*row)(const Party&, const OrgMoneyFormatters&, const AppLocalizations&);
  PartyRowDelegate::Layout layout;
  bool payable = false;  // rows carry a pay button for roles that may make payments
};

// The organisation's active customers or vendors, 30 a page, with a search, each with its
// balance and what it means. A row opens the party's history; its pencil opens the form in edit
// mode; the floating button adds a party. The page and count follow the party rows.
template <class Party>
class PartyListScreen : public QWidget {
 public:
  ~PartyListScreen() override;

  ContactListPage* page() const;
  QWidget* addButton() const { return add_; }
  // The rows of the page shown (none while loading, failed or empty).
  PartyListModel* model() const { return model_; }
  TappableListView* list() const;
  PartyRowDelegate* delegate() const { return delegate_; }

 protected:
  PartyListScreen(const ScreenContext& context, PartyListKind<Party> kind, QWidget* parent);

  // The party of a row of the page shown; null for any other row.
  const Party* shownAt(int row) const;
  // The form for `party` (none: a new one); once it stores, the list is read again and a toast
  // says so.
  void showPartyDialog(std::optional<Party> party);
  void refreshList();

  virtual void openPartyHistory(int row) = 0;
  // Only the vendor list draws a pay button.
  virtual void payParty(int) {}

  ScreenContext context_;

 private:
  QWidget* buildList(const std::vector<Party>& parties);
  QWidget* buildEmpty();
  void showCounts();
  void onRowTapped(int row, QPoint where, QRect rowRect);

  const PartyListKind<Party> kind_;
  QuellContactListScaffold<Party>* scaffold_ = nullptr;
  QWidget* add_ = nullptr;
  QPointer<PartyListModel> model_;
  QPointer<TappableListView> list_;
  QPointer<PartyRowDelegate> delegate_;
  std::vector<Party> shown_;
  std::vector<Subscription> watches_;
};

extern template class PartyListScreen<Customer>;
extern template class PartyListScreen<Vendor>;

}  // namespace quellix::app
