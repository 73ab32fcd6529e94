/*
 * Draws the bell button with its alert count and opens the notification menu below it.
 * toggleMenu() lays a transparent layer over the window and puts a panel on it; the panel is the
 * layer's child, so closing the menu means deleting the layer. Button and panel each listen to the
 * inventory alert count, and the panel also follows the expiring and low-stock products. Each
 * change runs the panel's refresh(), which picks the spinner, the empty page or the list and fits
 * the panel's height to it.
 */
#include "app/dashboard/notification_menu.h"

#include <QFrame>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/dashboard/alert_list_model.h"
#include "app/dashboard/alert_row_delegate.h"
#include "app/dashboard/stock_alert_rows.h"
#include "app/kit/app_icons.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/screens/dashboard/stock_alert_texts.h"

namespace quellix::app {

namespace {

constexpr int kMenuWidth = 320;
constexpr int kMenuListMaxHeight = 400;

// A transparent layer over the whole window holding the open menu: a click beside the menu or
// Escape closes it, as a drop-down menu does.
class MenuLayer : public QWidget {
 public:
  // As a child of the window the layer is not resized with it by any layout, so it watches the
  // window's events. Strong focus lets it receive Escape.
  explicit MenuLayer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("notificationMenuLayer"));
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
  }

 protected:
  // Returns false so that the window still handles its own resize.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  // Deletion is deferred because the layer is still inside its own event handler; the panel goes
  // with it.
  void mousePressEvent(QMouseEvent*) override { deleteLater(); }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) deleteLater();
  }
};

// An error counts as an empty list, so one failing source still lets the other's rows appear. The
// result refers into the given value or to a shared empty list, so it must not be kept longer than
// the value.
template <typename T>
const std::vector<T>& listOrEmpty(const AsyncValue<std::vector<T>>& value) {
  static const std::vector<T> none;
  const std::vector<T>* list = value.hasError() ? nullptr : value.valueOrNull();
  return list != nullptr ? *list : none;
}

}  // namespace

// The parent must be a layer made for this panel alone, since dismiss() deletes it.
NotificationMenuPanel::NotificationMenuPanel(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QFrame(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("notificationMenu"));
  setFixedWidth(kMenuWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 16, 12);
  auto* title = new QLabel(QStringLiteral("Notifications"));
  applyKitText(title, theme.textTheme.titleMedium, 700, theme.colors.onSurface);
  header->addWidget(title, 1);
  pill_ = new QLabel;
  pill_->setObjectName(QStringLiteral("newAlertsPill"));
  setWidgetStyleSheet(pill_, QStringLiteral("QLabel#newAlertsPill { color: %1; background: %2; border-radius: 12px;"
                                            " padding: 2px 8px; font-size: 11px; font-weight: 700; }")
                                 .arg(ThemeStyle::cssColor(theme.colors.error),
                                      ThemeStyle::cssColor(withOpacity(theme.colors.error, 0.1))));
  header->addWidget(pill_);
  column->addLayout(header);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  column->addWidget(divider);

  stack_ = new QStackedLayout;
  column->addLayout(stack_);
  loading_ = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loading_);
  loadingLayout->setContentsMargins(32, 32, 32, 32);
  loadingLayout->addWidget(new KitSpinner(theme.colors.primary, 24, 2, loading_), 0, Qt::AlignCenter);
  empty_ = new QWidget;
  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->setContentsMargins(32, 32, 32, 32);
  emptyLayout->setSpacing(16);
  auto* bell = new QLabel;
  bell->setPixmap(appIconPixmap(QStringLiteral("bell"), ThemeStyle::color(theme.colors.onSurfaceVariant), 48));
  emptyLayout->addWidget(bell, 0, Qt::AlignHCenter);
  auto* none = new QLabel(QStringLiteral("No new notifications"));
  applyKitText(none, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurfaceVariant);
  emptyLayout->addWidget(none, 0, Qt::AlignHCenter);
  model_ = new AlertListModel(this);
  list_ = AlertRowDelegate::makeView(theme, {.mark = 20, .circle = 0, .horizontalPadding = 16, .verticalPadding = 8},
                                     model_);
  list_->setObjectName(QStringLiteral("notificationList"));
  list_->setCursor(Qt::PointingHandCursor);
  // Section headings are rows too, but a click on one does nothing; a click on any other row
  // closes the menu.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && !model_->row(index.row()).section) dismiss();
  });
  for (QWidget* page : {loading_, empty_, static_cast<QWidget*>(list_)}) stack_->addWidget(page);

  // The three sources change separately, and each one rebuilds the whole view from the current
  // state of all of them.
  subscriptions_.push_back(container_.listen(inventoryAlertCountProvider, [this](int64_t) { refresh(); }));
  subscriptions_.push_back(container_.listen(expiringProductsProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(lowStockProductsProvider, [this](const auto&) { refresh(); }));
  refresh();
}

QWidget* NotificationMenuPanel::currentView() const { return stack_->currentWidget(); }

// Hidden at once because the deletion comes later: until then toggleMenu() must see this panel as
// closed.
void NotificationMenuPanel::dismiss() {
  hide();
  parentWidget()->deleteLater();
}

// The pill follows the count alone and is set even while the lists load. The spinner stays until
// both lists have stopped loading, so the rows do not appear in two steps.
void NotificationMenuPanel::refresh() {
  const int64_t count = container_.read(inventoryAlertCountProvider);
  pill_->setText(QString::fromStdString(newAlertsPillText(count)));
  pill_->setVisible(count >= 1);
  const AsyncValue<std::vector<ExpiringStockItem>>& expiring = container_.read(expiringProductsProvider);
  const AsyncValue<std::vector<Product>>& lowStock = container_.read(lowStockProductsProvider);
  if (expiring.isLoading() || lowStock.isLoading()) {
    stack_->setCurrentWidget(loading_);
  } else {
    // The rows go in before the measuring below, which asks the view for the height of each row in
    // the model.
    model_->setRows(notificationMenuRows(theme_, listOrEmpty(expiring), listOrEmpty(lowStock)));
    if (model_->rowCount() == 0) {
      stack_->setCurrentWidget(empty_);
    } else {
      int height = 0;
      // The list scrolls past its highest: the rows beyond it need not be measured.
      for (int row = 0; row < model_->rowCount() && height < kMenuListMaxHeight; ++row) height += list_->sizeHintForRow(row);
      // Three rows of 56 px give 168 + 2 = 170. With ten, the loop stops after the eighth at 448,
      // and the list is held at 400 and scrolls.
      list_->setFixedHeight(std::min(height + 2, kMenuListMaxHeight));
      stack_->setCurrentWidget(list_);
    }
  }
  // The panel stands in no layout, so it must take its new size itself. Its top left corner stays,
  // and it grows or shrinks downwards.
  adjustSize();
}

// The outline is drawn in by half a pixel so that the 1-px pen falls on whole pixels and is not
// cut at the edge.
void NotificationMenuPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter.fillPath(path, ThemeStyle::color(theme_.colors.surface));
  painter.setPen(QPen(ThemeStyle::color(theme_.divider), 1));
  painter.drawPath(path);
}

NotificationMenu::NotificationMenu(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QToolButton(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("notificationMenuButton"));
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
  setIconSize({24, 24});
  setIcon(appIcon(QStringLiteral("bell"), ThemeStyle::color(theme.colors.onSurface)));
  setToolTip(QStringLiteral("Notifications"));
  connect(this, &QToolButton::clicked, this, &NotificationMenu::toggleMenu);
  // The width is fitted before the repaint, because the badge is placed from the button's right
  // edge.
  subscriptions_.push_back(container_.listen(inventoryAlertCountProvider, [this](int64_t count) {
    count_ = count;
    fitBadge();
    update();
  }));
  count_ = container_.read(inventoryAlertCountProvider);
  fitBadge();
}

namespace {

// Takes the font by value, so the caller's font stays as it is.
QFont badgeFont(QFont font) {
  font.setPixelSize(10);
  font.setBold(true);
  return font;
}

// Never narrower than the badge is high, so one digit gives a circle: 6 px of text makes 14 and is
// raised to 16, while 18 px makes 26. Fitting and painting both use it and so agree on the width.
int badgeWidth(const QFont& font, int64_t count) {
  return std::max(16, QFontMetrics(badgeFont(font)).horizontalAdvance(QString::number(count)) + 8);
}

}  // namespace

// A 16-px badge needs 16 + 24 = 40, the normal width; a 26-px one widens the button to 50.
void NotificationMenu::fitBadge() {
  // The button widens for a long number rather than cutting it.
  setFixedSize(std::max(40, count_ > 0 ? badgeWidth(font(), count_) + 24 : 0), 40);
}

// The menu's layer belongs to the window and not to the button, so it would stay open after the
// button is gone.
NotificationMenu::~NotificationMenu() {
  if (panel_) panel_->dismiss();
}

// Visibility is asked as well, because a dismissed panel can still exist until its deferred
// deletion; a new menu is opened then.
void NotificationMenu::toggleMenu() {
  if (panel_ && panel_->isVisible()) {
    panel_->dismiss();
    return;
  }
  auto* layer = new MenuLayer(window());
  panel_ = new NotificationMenuPanel(container_, theme_, layer);
  // Sized before it is placed, as the position depends on its width.
  panel_->adjustSize();
  // Under the bell, towards the page, kept inside the window.
  QPoint at = mapTo(window(), QPoint(0, height())) + QPoint(-250, 10);
  // In a 1200-px window the 320-px panel starts at 880 at most, so a wish for 930 is moved left.
  // The inner max keeps the upper bound from going below zero in a narrow window, which std::clamp
  // does not allow.
  at.setX(std::clamp(at.x(), 0, std::max(0, layer->width() - panel_->width())));
  panel_->move(at);
  // The layer is made after its window was shown, so it must be shown itself, and the panel
  // appears with it. Focus is needed for Escape to arrive.
  layer->show();
  layer->raise();
  layer->setFocus();
}

void NotificationMenu::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  if (count_ <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(badgeFont(font()));
  const QString text = QString::number(count_);
  const int side = badgeWidth(font(), count_);
  // Ends 4 px from the right edge: with a width of 40 and a side of 16 it starts at x 20. The
  // corner radius of 8 is half its height, which rounds the ends fully.
  const QRect badge(width() - 4 - side, 2, side, 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ThemeStyle::color(theme_.colors.error));
  painter.drawRoundedRect(badge, 8, 8);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, text);
}

}  // namespace quellix::app
