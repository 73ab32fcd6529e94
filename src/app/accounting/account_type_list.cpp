/*
 * Shows the account groups of one type as headings in a tree, with their ledgers and balances
 * below. The groups, the ledgers and the money formatters come from providers, and a change in any
 * of them makes refresh() rebuild the whole model. Which groups are folded is therefore kept by id
 * in collapsedGroups_, outside the model. A context menu on a ledger leads to requestDelete(),
 * which checks for postings, asks the user and then calls the accounting service.
 */
#include "app/accounting/account_type_list.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QTreeView>

#include "app/accounting/ledger_row_delegate.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "core/accounting/accounting_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/accounting/account_type_tabs.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
// These roles carry the ids on the items, so the click and menu handlers need not rely on row
// positions, which change with each rebuild.
constexpr int kGroupIdRole = Qt::UserRole + 100;
constexpr int kLedgerIdRole = Qt::UserRole + 101;

// The same texts for every type.
QWidget* accountTypeEmptyState(const ThemeData& theme) {
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("wallet"), ThemeStyle::color(theme.colors.primary));
  return new QuellEmptyState(theme, QStringLiteral("No Cash or Bank Accounts"),
                             QStringLiteral("Add an account to start tracking your funds."), options);
}

}  // namespace

// panels_ is built from view_, and members are initialised in the order of their declaration, so
// view_ has to be declared before panels_.
AccountTypeList::AccountTypeList(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                                 AccountType type, QWidget* parent)
    : QWidget(parent),
      container_(container),
      theme_(theme),
      l10n_(l10n),
      type_(type),
      view_(new QTreeView),
      model_(new QStandardItemModel(this)),
      panels_(theme, accountTypeEmptyState(theme), view_) {
  setObjectName(QStringLiteral("AccountTypeList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  panels_.placeIn(column);
  view_->setObjectName(QStringLiteral("accountTypeTree"));
  view_->setModel(model_);
  view_->setHeaderHidden(true);
  view_->setRootIsDecorated(false);
  view_->setIndentation(0);
  view_->setItemDelegate(new LedgerRowDelegate(theme, {.rowHeight = 44, .groupHeight = 68, .titleSize = 14}, view_));
  // A single click already folds and unfolds. The tree's own double-click toggle would act on top
  // of that, without updating collapsedGroups_.
  view_->setExpandsOnDoubleClick(false);
  // Room under the last card for the floating button.
  LedgerListPanels::makePlain(view_, QStringLiteral("padding-bottom: 100px;"));
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (!index.data(LedgerRowDelegate::kGroupRole).toBool()) return;  // a ledger row does nothing
    const int64_t groupId = index.data(kGroupIdRole).toLongLong();
    // The view and collapsedGroups_ must change together, or the next refresh() would undo the
    // click.
    if (view_->isExpanded(index)) {
      view_->collapse(index);
      collapsedGroups_.insert(groupId);
    } else {
      view_->expand(index);
      collapsedGroups_.erase(groupId);
    }
  });
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QTreeView::customContextMenuRequested, this, &AccountTypeList::showRowMenu);

  // The listeners ignore the value they are given, because the rows combine all three sources and
  // refresh() reads each of them again.
  subscriptions_.push_back(container_.listen(accountGroupsByTypeProvider(type),
                                             [this](const AsyncValue<std::vector<AccountGroup>>&) { refresh(); }));
  subscriptions_.push_back(
      container_.listen(ledgersByTypeProvider(type), [this](const AsyncValue<std::vector<Ledger>>&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider,
                                             [this](const std::shared_ptr<const OrgMoneyFormatters>&) { refresh(); }));
  refresh();
}

// Rebuilds the rows from the current provider values. If either list has no value yet, it returns
// before touching the model, with panels_ showing the state instead.
void AccountTypeList::refresh() {
  // The groups first, then the ledgers.
  const std::vector<AccountGroup>* groups =
      panels_.valueOrShowState(container_.read(accountGroupsByTypeProvider(type_)), QStringLiteral("Error: "), l10n_);
  if (groups == nullptr) return;
  const std::vector<Ledger>* ledgers =
      panels_.valueOrShowState(container_.read(ledgersByTypeProvider(type_)), QStringLiteral("Error: "), l10n_);
  if (ledgers == nullptr) return;
  // Only missing groups count as empty. A group without ledgers still gets its heading, with a
  // count of 0.
  if (groups->empty()) {
    panels_.showEmpty();
    return;
  }
  const std::shared_ptr<const OrgMoneyFormatters>& money = container_.read(orgMoneyFormattersProvider);
  const QString picture = LedgerUiParts::text(AccountTypeTabs::groupImage(type_));
  // This deletes the items and with them the view's expanded state, which is restored group by
  // group below.
  model_->clear();
  for (const AccountGroup& group : *groups) {
    auto* heading = new QStandardItem(LedgerUiParts::text(group.name));
    heading->setEditable(false);
    heading->setData(true, LedgerRowDelegate::kGroupRole);
    heading->setData(picture, LedgerRowDelegate::kPictureRole);
    heading->setData(static_cast<qlonglong>(group.id), kGroupIdRole);
    std::size_t count = 0;
    for (const Ledger& ledger : *ledgers) {
      // Ledgers are matched by group id, so one whose group is not in the list gets no row.
      if (ledger.groupId != group.id) continue;
      ++count;
      auto* row = new QStandardItem(LedgerUiParts::text(ledger.name));
      row->setEditable(false);
      row->setData(true, LedgerRowDelegate::kSubItemRole);
      row->setData(static_cast<qlonglong>(ledger.id), kLedgerIdRole);
      row->setData(LedgerUiParts::text(money->format(ledger.currentBalance)), LedgerRowDelegate::kAmountRole);
      // Zero takes the success colour; only a balance below it, such as -0.01, takes the error
      // colour.
      const Argb colour = ledger.currentBalance >= 0 ? theme_.customColors.success : theme_.colors.error;
      row->setData(static_cast<qulonglong>(colour), LedgerRowDelegate::kAmountColourRole);
      heading->appendRow(row);
    }
    heading->setData(LedgerUiParts::text(AccountTypeTabs::ledgerCountText(count)), LedgerRowDelegate::kSubtitleRole);
    model_->appendRow(heading);
    // The heading has a valid index only once it is in the model, so this must follow appendRow().
    // A group not seen before is not in the set and starts open.
    if (!collapsedGroups_.count(group.id)) view_->expand(heading->index());
  }
  panels_.showContent();
}

// The position is in viewport coordinates, which is what indexAt() expects and why the menu is
// placed through the viewport. Headings and empty space get no menu.
void AccountTypeList::showRowMenu(const QPoint& position) {
  const QModelIndex index = view_->indexAt(position);
  if (!index.isValid() || index.data(LedgerRowDelegate::kGroupRole).toBool()) return;
  const AsyncValue<std::vector<Ledger>>& ledgers = container_.read(ledgersByTypeProvider(type_));
  if (!ledgers.valueOrNull()) return;
  const int64_t id = index.data(kLedgerIdRole).toLongLong();
  for (const Ledger& ledger : *ledgers.valueOrNull()) {
    if (ledger.id != id) continue;
    QMenu menu(this);
    // exec() runs its own event loop, in which a refresh may replace the provider's list. The
    // action therefore works on a copy, and the method returns right after the menu instead of
    // continuing the loop.
    const Ledger chosen = ledger;
    menu.addAction(LedgerUiParts::text(l10n_.delete_()), this, [this, chosen] { requestDelete(chosen); });
    menu.exec(view_->viewport()->mapToGlobal(position));
    return;
  }
}

// Checks for postings before asking, so the user is not asked to confirm a deletion that would be
// refused.
void AccountTypeList::requestDelete(const Ledger& ledger) {
  const std::shared_ptr<AccountingService> accounting = container_.read(accountingServiceProvider);
  std::optional<LedgerHasTransactionsException> refusal;
  try {
    refusal = accounting->ledgerHasRealTransactions(ledger.id);
  } catch (...) {
    showAppToast(this, LedgerUiParts::failureText(std::current_exception(), l10n_), {.type = ToastType::error});
    return;
  }
  if (refusal) {
    QuellDialog::info(this, QStringLiteral("Cannot Delete Account"), QString::fromStdString(refusal->what()));
    return;
  }
  // The answer may come after this widget is gone. The pointer then turns null, and the callback
  // holds its own share of the service and a plain id rather than the caller's ledger.
  QPointer<AccountTypeList> alive(this);
  const int64_t ledgerId = ledger.id;
  QuellDialog::confirmation(
      this, LedgerUiParts::text(l10n_.deleteAccount()), LedgerUiParts::text(l10n_.deleteAccountConfirm()),
      LedgerUiParts::text(l10n_.delete_()),
      {.cancelText = LedgerUiParts::text(l10n_.cancel()), .isDestructive = true},
      [alive, accounting, ledgerId](std::optional<bool> confirmed) {
        // An empty answer also differs from true, so closing the dialog without choosing counts as
        // a refusal.
        if (!alive || confirmed != true) return;
        try {
          accounting->deleteLedger(ledgerId);
          // refresh() is not called here; the rows change when a provider reports the change to
          // its listener.
          showAppToast(alive, LedgerUiParts::text(alive->l10n_.accountDeletedSuccess()), {.type = ToastType::success});
        } catch (const LedgerHasTransactionsException& postings) {
          // Something was posted to it since the check.
          QuellDialog::info(alive, QStringLiteral("Cannot Delete Account"), QString::fromStdString(postings.what()));
        } catch (const std::exception& failure) {
          showAppToast(alive, QString::fromStdString(shownFailureText(failure, alive->l10n_)),
                       {.type = ToastType::error});
        }
      });
}

}  // namespace quellix::app
