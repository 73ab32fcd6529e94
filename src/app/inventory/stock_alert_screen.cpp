/*
 * Runs a searchable list screen through two nested stacks: the outer one swaps the whole page
 * between loading, error and content, the inner one swaps the list and the empty view while the
 * search field stays put. load() finds the organisation, lets the subclass read its rows, then
 * runs the subclass's filter(), which picks the inner view through showRows(). The loading_ flag
 * gates the search field, so typing reaches filter() only after a load has succeeded.
 */
#include "app/inventory/stock_alert_screen.h"
#include "core/screens/pos/shown_failure_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/inventory/inventory_load_error.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_search_field.h"
#include "app/theme/theme_style.h"
#include "core/inventory/inventory_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

StockAlertScreen::StockAlertScreen(const ScreenContext& context, const QString& objectName, const QString& hint,
                                   QWidget* list, QWidget* parent)
    : QWidget(parent), context_(context), list_(list) {
  const ThemeData& theme = *context.theme;
  setObjectName(objectName);
  faces_ = new QStackedLayout(this);
  loadingFace_ = new QuellLoadingState(theme);
  error_ = new InventoryLoadError(theme, QString::fromUtf8(context.l10n->retry().data(),
                                                           static_cast<qsizetype>(context.l10n->retry().size())),
                                  [this] { load(); });

  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  search_ = new QuellSearchField(theme, hint, [this](const QString& text) {
    // Text typed before the rows are in is not lost: load() reads the field itself and filters
    // once at its end.
    if (!loading_) filter(text.toStdString());
  });
  column->addWidget(search_);
  column->addSpacing(24);
  area_ = new QStackedLayout;
  column->addLayout(area_, 1);
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("package"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, {}, {}, options);
  empty_->titleLabel()->setTextFormat(Qt::PlainText);
  empty_->messageLabel()->setTextFormat(Qt::PlainText);
  area_->addWidget(list_);
  area_->addWidget(empty_);

  faces_->addWidget(loadingFace_);
  faces_->addWidget(error_);
  faces_->addWidget(content_);
  faces_->setCurrentWidget(loadingFace_);
  // After the first frame, so the loading state shows while the engine reads.
  QPointer<StockAlertScreen> self(this);
  // The delay is also needed because load() calls the pure virtual read(), which a subclass can
  // answer only once its own constructor has run.
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

void StockAlertScreen::load() {
  loading_ = true;
  faces_->setCurrentWidget(loadingFace_);
  // Asked for on each load, so Retry sees an organisation set since the last attempt. Both failure
  // exits leave loading_ true, which keeps typing away from rows that were not read.
  const std::optional<std::string> orgId = context_.container->read(currentOrgIdProvider);
  if (!orgId) {
    showError(QStringLiteral("No organization found."));
    return;
  }
  try {
    read(*context_.container->read(inventoryServiceProvider), *orgId);
  } catch (const std::exception& e) {
    showError(QString::fromStdString(shownFailureText(e)));
    return;
  }
  loading_ = false;
  faces_->setCurrentWidget(content_);
  filter(search_->input()->text().toStdString());
}

void StockAlertScreen::showError(const QString& message) {
  error_->setMessage(message);
  faces_->setCurrentWidget(error_);
}

void StockAlertScreen::showRows(bool any, const StockAlertEmptyText& empty) {
  if (any) {
    area_->setCurrentWidget(list_);
    return;
  }
  // Written on each call without rows, since the caller may pass a different text for each search.
  empty_->titleLabel()->setText(QString::fromStdString(empty.title));
  empty_->messageLabel()->setText(QString::fromStdString(empty.message));
  area_->setCurrentWidget(empty_);
}

}  // namespace quellix::app
