/*
 * Builds the page that shows ledgers by account type, with a tab bar on top and a stack of lists
 * below. The tab table drives both: it supplies the tab labels and, in the same order, one list
 * per type, so a tab's index is also its list's index in the stack. A shared selection controller
 * carries the chosen index from the bar to the stack. The organisation is looked up once, during
 * construction, and without one a loading panel takes the place of the lists.
 */
#include "app/accounting/accounts_list_screen.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/accounting/account_type_list.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/accounting/account_type_tabs.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

AccountsListScreen::AccountsListScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AccountsListScreen"));
  const ThemeData& theme = *context.theme;
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(
      this,
      QStringLiteral("#AccountsListScreen { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 0);
  column->setSpacing(16);

  const auto& typeTabs = AccountTypeTabs::tabs();
  QStringList labels;
  for (const AccountTypeTabs::Tab& tab : typeTabs) labels << LedgerUiParts::text(tab.label);
  tabs_ = new TabSelectionController(static_cast<int>(typeTabs.size()), this);
  bar_ = new SegmentedTabBar(theme, labels, tabs_);
  column->addWidget(bar_);

  content_ = new QStackedWidget;
  // Asked whenever the page is built; without an organisation the lists have nothing to show.
  if (context.container->read(localStorageServiceProvider)->getOrganization()) {
    for (const AccountTypeTabs::Tab& tab : typeTabs) {
      auto* list = new AccountTypeList(*context.container, theme, *context.l10n, tab.type);
      lists_.push_back(list);
      content_->addWidget(list);
    }
    // Works only because the lists were added in tab order. Without an organisation the stack
    // holds a single page, so the tabs are left unconnected.
    connect(tabs_, &TabSelectionController::indexChanged, content_, &QStackedWidget::setCurrentIndex);
  } else {
    content_->addWidget(new QuellLoadingState(theme));
  }
  column->addWidget(content_, 1);

  AppRouter* router = context.router;
  // The lambda copies the router pointer, since the context reference may be gone by the time the
  // button is pressed.
  add_ = LedgerUiParts::floatingButton(theme, this, LedgerUiParts::text(context.l10n->addAccount()),
                                       [router] { router->push("/ledger/add"); });
}

}  // namespace quellix::app
