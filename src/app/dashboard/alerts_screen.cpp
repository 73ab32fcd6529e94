#include "app/dashboard/alerts_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dashboard/alert_list_model.h"
#include "app/dashboard/alert_row_delegate.h"
#include "app/dashboard/stock_alert_rows.h"
#include "app/inventory/product_detail_dialog.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/app_icons.h"
#include "app/kit/horizontal_swipe.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

// A tab's list, or, when it is empty, 100 px of space and the empty-state card.
QWidget* alertsEmptyPage(const ThemeData& theme, const QString& title, const QString& message) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 100, 16, 16);
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("circle-check"), ThemeStyle::color(theme.customColors.success));
  column->addWidget(new QuellEmptyState(theme, title, message, options));
  column->addStretch(1);
  return page;
}

QLabel* alertsTabBadge() {
  auto* badge = new QLabel;
  badge->setObjectName(QStringLiteral("alertsTabBadge"));
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  return badge;
}

}  // namespace

AlertsScreen::AlertsScreen(const ScreenContext& context, int initialTab, QWidget* parent)
    : QWidget(parent), context_(context), container_(*context.container), theme_(*context.theme),
      tab_(initialTab == 1 ? 1 : 0) {
  const ThemeData& theme = theme_;
  setObjectName(QStringLiteral("AlertsScreen"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 12, 0, 0);
  column->setSpacing(8);

  auto* plate = new QFrame;
  plate->setObjectName(QStringLiteral("alertsTabPlate"));
  setWidgetStyleSheet(
      plate,
      QStringLiteral("QFrame#alertsTabPlate { background: %1; border-radius: 12px; }")
          .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer))));
  auto* tabRow = new QHBoxLayout(plate);
  tabRow->setContentsMargins(4, 4, 4, 4);
  tabRow->setSpacing(4);
  const QString labels[2] = {QStringLiteral("Low Stock"), QStringLiteral("Expiring")};
  for (int i = 0; i < 2; ++i) {
    tabs_[i] = new QPushButton;
    tabs_[i]->setObjectName(i == 0 ? QStringLiteral("lowStockTab") : QStringLiteral("expiringTab"));
    tabs_[i]->setCursor(Qt::PointingHandCursor);
    tabs_[i]->setMinimumHeight(40);
    auto* face = new QHBoxLayout(tabs_[i]);
    face->setContentsMargins(12, 0, 12, 0);
    face->setSpacing(6);
    face->addStretch(1);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("alertsTabIcon"));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->addWidget(icon);
    auto* text = new QLabel(labels[i]);
    text->setObjectName(QStringLiteral("alertsTabText"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->addWidget(text);
    badges_[i] = alertsTabBadge();
    face->addWidget(badges_[i], 0, Qt::AlignVCenter);  // a pill, not the height of the tab
    face->addStretch(1);
    connect(tabs_[i], &QPushButton::clicked, this, [this, i] { setCurrentTab(i); });
    tabRow->addWidget(tabs_[i], 1);
  }
  auto* tabHolder = new QHBoxLayout;
  tabHolder->setContentsMargins(16, 0, 16, 0);
  tabHolder->setSpacing(8);
  tabHolder->addWidget(plate, 1);
  // Where a desktop list keeps its refresh: at the end of its toolbar row.
  refresh_ = new QToolButton;
  refresh_->setObjectName(QStringLiteral("alertsRefresh"));
  refresh_->setCursor(Qt::PointingHandCursor);
  refresh_->setToolTip(QString::fromUtf8(context_.l10n->refresh().data(),
                                         static_cast<qsizetype>(context_.l10n->refresh().size())) +
                       QStringLiteral(" (F5)"));
  refresh_->setAccessibleName(refresh_->toolTip());
  refresh_->setIconSize({20, 20});
  refresh_->setFixedSize(48, 48);
  refresh_->setIcon(appIcon(QStringLiteral("refresh-cw"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  setWidgetStyleSheet(
      refresh_,
      QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }"
                     " QToolButton:hover { background: %2; }")
          .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer)),
               ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.12))));
  connect(refresh_, &QToolButton::clicked, this, [this] { loadData(); });
  tabHolder->addWidget(refresh_, 0, Qt::AlignVCenter);
  column->addLayout(tabHolder);

  body_ = new QStackedLayout;
  column->addLayout(body_, 1);
  loadingView_ = new QuellLoadingState(theme);
  pages_ = new QWidget;
  pageStack_ = new QStackedLayout(pages_);

  auto* lowStockPage = new QWidget;
  lowStockStack_ = new QStackedLayout(lowStockPage);
  // A tap on a product opens its detail dialog.
  lowStockView_ = new ProductListView(context, ProductTileMode::detail);
  lowStockView_->setObjectName(QStringLiteral("lowStockList"));
  lowStockEmpty_ = alertsEmptyPage(theme, QStringLiteral("All Stocked Up"), QStringLiteral("No items are running low on stock."));
  lowStockStack_->addWidget(lowStockView_);
  lowStockStack_->addWidget(lowStockEmpty_);

  auto* expiringPage = new QWidget;
  expiringStack_ = new QStackedLayout(expiringPage);
  expiringModel_ = new AlertListModel(this);
  expiringView_ = AlertRowDelegate::makeView(theme, {.mark = 20, .circle = 40, .verticalPadding = 12, .dividers = true},
                                             expiringModel_);
  expiringView_->setObjectName(QStringLiteral("expiringList"));
  expiringView_->setCursor(Qt::PointingHandCursor);
  connect(expiringView_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && static_cast<size_t>(index.row()) < expiring_.size()) {
      showProductDetailDialog(this, context_, expiring_[static_cast<size_t>(index.row())].product);
    }
  });
  expiringEmpty_ = alertsEmptyPage(theme, QStringLiteral("No Expiring Items"), QStringLiteral("No items are expiring soon."));
  expiringStack_->addWidget(expiringView_);
  expiringStack_->addWidget(expiringEmpty_);

  pageStack_->addWidget(lowStockPage);
  pageStack_->addWidget(expiringPage);
  // The pages also change by swiping sideways over them.
  connect(new HorizontalSwipe(pages_), &HorizontalSwipe::swiped, this, [this](int step) {
    if (const int tab = tab_ + step; tab == 0 || tab == 1) setCurrentTab(tab);
  });
  body_->addWidget(loadingView_);
  body_->addWidget(pages_);

  styleTabs();
  showState();
  // After the first frame, as the page opens.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive] {
    if (!alive.expired()) loadData();
  });
}

void AlertsScreen::setCurrentTab(int tab) {
  tab_ = tab == 1 ? 1 : 0;
  styleTabs();
  pageStack_->setCurrentIndex(tab_);
}

void AlertsScreen::loadData() {
  loading_ = true;
  showState();
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  // Without an organisation the page keeps its loading indicator.
  if (!orgId) return;
  try {
    const std::shared_ptr<InventoryService> service = container_.read(inventoryServiceProvider);
    std::vector<Product> lowStock = service->getLowStockProducts(*orgId);
    std::vector<ExpiringStockItem> expiring = service->getExpiringProducts(*orgId);
    lowStock_ = std::move(lowStock);
    expiring_ = std::move(expiring);
  } catch (const std::exception&) {
    // Silent: the previous lists stay.
  }
  loading_ = false;
  lowStockView_->setProducts(lowStock_);
  expiringModel_->setRows(expiringBatchRows(theme_, expiring_, *container_.read(orgDateFormattersProvider)));
  showState();
}

void AlertsScreen::showState() {
  body_->setCurrentWidget(loading_ ? loadingView_ : pages_);
  pageStack_->setCurrentIndex(tab_);
  lowStockStack_->setCurrentWidget(lowStock_.empty() ? lowStockEmpty_ : static_cast<QWidget*>(lowStockView_));
  expiringStack_->setCurrentWidget(expiring_.empty() ? expiringEmpty_ : static_cast<QWidget*>(expiringView_));
  const size_t counts[2] = {lowStock_.size(), expiring_.size()};
  for (int i = 0; i < 2; ++i) {
    badges_[i]->setText(QString::number(counts[i]));
    badges_[i]->setVisible(counts[i] > 0);
  }
}

void AlertsScreen::styleTabs() {
  const QString icons[2] = {QStringLiteral("trending-down"), QStringLiteral("clock")};
  for (int i = 0; i < 2; ++i) {
    const bool selected = i == tab_;
    const Argb text = selected ? theme_.colors.onPrimary : theme_.colors.onSurfaceVariant;
    setWidgetStyleSheet(
        tabs_[i],
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; }"
                       " QLabel#alertsTabText { color: %2; font-weight: 600; }"
                       " QLabel#alertsTabBadge { color: white; background: %3; border-radius: 8px; padding: 2px 6px;"
                       " font-size: 11px; font-weight: 700; }")
            .arg(selected ? ThemeStyle::cssColor(theme_.colors.primary) : QStringLiteral("transparent"),
                 ThemeStyle::cssColor(text), ThemeStyle::cssColor(theme_.colors.error)));
    tabs_[i]->findChild<QLabel*>(QStringLiteral("alertsTabIcon"))->setPixmap(appIconPixmap(icons[i], ThemeStyle::color(text), 18));
  }
}

void AlertsScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's refresh key stands in for pulling the list down.
  if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
    loadData();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quellix::app
