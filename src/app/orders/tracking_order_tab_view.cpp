/*
 * Shows the tracking orders of one type, customer or vendor, and runs the dialogs that add, edit,
 * restatus or delete them. A refresh reads the shared order list and picks one of four pages:
 * loading, error, empty or cards. The dialogs do not touch the cards; status changes and deletions
 * go to the controller, and the cards change when the list provider reports new data. Dialog
 * callbacks run later, so they hold a guarded pointer to the view and their own copy of what they
 * need from the order.
 */
#include "app/orders/tracking_order_tab_view.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/inventory/floating_add_button.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/orders/add_tracking_order_dialog.h"
#include "app/orders/tracking_order_card_list.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/orders/tracking_order_card_text.h"
#include "core/screens/orders/tracking_order_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/sync_tasks.h"

namespace quellix::app {

namespace {

// The choices of the actions dialog, in use only within this file.
enum class TrackingCardAction { edit, remove };

}  // namespace

TrackingOrderTabView::TrackingOrderTabView(const ScreenContext& context, TrackingOrderType type, QWidget* parent)
    : QWidget(parent), context_(context), type_(type) {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  const bool customers = type_ == TrackingOrderType::customer;
  setObjectName(customers ? QStringLiteral("customerTrackingView") : QStringLiteral("vendorTrackingView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  // The pages are chosen by index, so the order of adding them (loading, error, empty, list) must
  // match the page constants used in `refresh`.
  pages_ = new QStackedWidget;
  pages_->addWidget(new QuellLoadingState(theme));
  error_ = new QuellErrorState(theme, {});
  pages_->addWidget(error_);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("clipboard-list"), ThemeStyle::color(theme.colors.primary));
  emptyOptions.variant = QuellEmptyState::Variant::card;
  empty_ = new QuellEmptyState(
      theme, customers ? QStringLiteral("No Customer Bookings") : QStringLiteral("Empty Wishlist"),
      customers ? QStringLiteral("Track customer orders and bookings here.")
                : QStringLiteral("Track items needed from vendors here."),
      emptyOptions);
  auto* emptyPage = new QWidget;
  auto* emptyColumn = new QVBoxLayout(emptyPage);
  emptyColumn->setContentsMargins(16, 0, 16, 0);
  emptyColumn->addWidget(empty_, 1);
  pages_->addWidget(emptyPage);
  // The list reports only real parts, so one of the two branches runs.
  list_ = new TrackingOrderCardListView(theme, [this](const TrackingOrder& order, TrackingOrderCardDelegate::Part part) {
    if (part == TrackingOrderCardDelegate::Part::status) openStatusChooser(order);
    if (part == TrackingOrderCardDelegate::Part::actions) openActions(order);
  });
  pages_->addWidget(list_);
  column->addWidget(pages_);

  // Belongs to the view but to no layout, so it floats over the pages; the card list keeps room
  // for it below its last card.
  add_ = new FloatingAddButton(theme, catalogueText(customers ? l10n.addBooking() : l10n.addToWishlist()),
                               [this] { openAddDialog(); }, this);

  ProviderContainer& container = *context_.container;
  // Subscribes after the pages are built, because `refresh` uses them all.
  subscriptions_.push_back(container.listen(trackingOrderListProvider, [this](const auto&) { refresh(); }));
  // The card texts contain formatted dates, so a new date format has to rebuild them too.
  subscriptions_.push_back(container.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  // Picks the first page from the current state instead of waiting for a change.
  refresh();
}

// An error is checked first and wins even if an older list is still held. No value yet means
// loading, and an empty list after filtering by type means the empty page, even when the other tab
// has orders.
void TrackingOrderTabView::refresh() {
  const AsyncValue<std::vector<TrackingOrder>>& orders = context_.container->read(trackingOrderListProvider);
  if (orders.hasError()) {
    error_->messageLabel()->setText(QString::fromStdString(sync_tasks::messageOf(orders.error())));
    pages_->setCurrentIndex(kErrorPage);
    return;
  }
  const std::vector<TrackingOrder>* all = orders.valueOrNull();
  if (all == nullptr) {
    pages_->setCurrentIndex(kLoadingPage);
    return;
  }
  std::vector<TrackingOrder> shown = trackingOrdersOfType(*all, type_);
  // Has to be read before the move below, which leaves `shown` without a dependable content.
  const bool none = shown.empty();
  list_->cardModel()->setOrders(std::move(shown), *context_.container->read(orgDateFormattersProvider));
  pages_->setCurrentIndex(none ? kEmptyPage : kListPage);
}

// Rows left in the model do not count while another page is in front, since `refresh` keeps the
// old cards on loading or error.
bool TrackingOrderTabView::isShown(const TrackingOrder& order) const {
  return pages_->currentIndex() == kListPage && list_->cardModel()->rowOf(order.id) >= 0;
}

QuellDialogOverlay* TrackingOrderTabView::openAddDialog() {
  return AddTrackingOrderDialog::open(this, context_, type_, std::nullopt);
}

QuellDialogOverlay* TrackingOrderTabView::openStatusChooser(const TrackingOrder& order) {
  // Turns null if the view is destroyed while the dialog is open.
  const QPointer<TrackingOrderTabView> self(this);
  return QuellDialog::selection<TrackingOrderStatus>(
      this, QStringLiteral("Change Status"), trackingStatusesFor(order.type),
      [](const TrackingOrderStatus& status) { return QString::fromStdString(trackingStatusLabel(status)); },
      order.status, {}, [self, order](std::optional<TrackingOrderStatus> chosen) {
        // Ending without a choice, or choosing the status the order had when the dialog opened,
        // writes nothing.
        if (!self || !chosen || *chosen == order.status) return;
        // The card follows the list; a failed write leaves it as it was and says nothing.
        try {
          self->context_.container->read(trackingOrderControllerProvider)->updateStatus(order, *chosen);
        } catch (const std::exception&) {
        }
      });
}

// Offers editing and deleting, then opens the matching second dialog from the callback.
QuellDialogOverlay* TrackingOrderTabView::openActions(const TrackingOrder& order) {
  const QPointer<TrackingOrderTabView> self(this);
  const QColor tint = ThemeStyle::color(context_.theme->colors.onSurface);
  return QuellDialog::selection<TrackingCardAction>(
      this, QStringLiteral("Actions"), {TrackingCardAction::edit, TrackingCardAction::remove},
      [](const TrackingCardAction& action) {
        return action == TrackingCardAction::edit ? QStringLiteral("Edit") : QStringLiteral("Delete");
      },
      std::nullopt,
      [tint](const TrackingCardAction& action) -> std::optional<QIcon> {
        return appIcon(action == TrackingCardAction::edit ? QStringLiteral("pencil") : QStringLiteral("trash-2"), tint);
      },
      [self, order](std::optional<TrackingCardAction> chosen) {
        // The list may have changed while the dialog was open; an order that is no longer shown is
        // neither edited nor deleted.
        if (!self || !chosen || !self->isShown(order)) return;
        if (*chosen == TrackingCardAction::edit) {
          AddTrackingOrderDialog::open(self, self->context_, order.type, order);
        } else {
          self->confirmDelete(order);
        }
      });
}

QuellDialogOverlay* TrackingOrderTabView::confirmDelete(const TrackingOrder& order) {
  const QPointer<TrackingOrderTabView> self(this);
  return QuellDialog::confirmation(
      this, QStringLiteral("Delete Order"), QStringLiteral("Are you sure you want to delete this order? This cannot be undone."),
      QStringLiteral("Delete"), {.cancelText = QStringLiteral("Cancel"), .isDestructive = true},
      [self, id = order.id](std::optional<bool> confirmed) {
        // The answer must be present and true: a missing answer counts as a refusal.
        if (!self || !confirmed || !*confirmed) return;
        // The card goes when the list follows the tombstone; a failure keeps it and says nothing.
        try {
          self->context_.container->read(trackingOrderControllerProvider)->deleteOrder(id);
        } catch (const std::exception&) {
        }
      });
}

}  // namespace quellix::app
