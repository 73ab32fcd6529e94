#include "app/parties/party_history_list.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/view_parts.h"
#include "core/screens/parties/party_history_query.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

PartyHistoryList::PartyHistoryList(const ThemeData& theme, Options options, QWidget* parent) : QWidget(parent) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  loading_ = new QuellLoadingState(theme);
  error_ = Parts::label({}, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.error);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  empty_ = options.empty;

  listPage_ = new QWidget;
  auto* listColumn = new QVBoxLayout(listPage_);
  listColumn->setContentsMargins(0, 0, 0, 0);
  list_ = new TappableListView;
  list_->setObjectName(options.listName);
  list_->setUniformItemSizes(false);
  model_ = new HistoryRowModel(list_);
  list_->setModel(model_);
  list_->setItemDelegate(new HistoryRowDelegate(theme, *model_, list_));
  connect(list_, &TappableListView::rowTapped, this,
          [this, theme = &theme, onVoid = std::move(options.onVoid)](int row, QPoint where, QRect rowRect) {
            HistoryRowDelegate::popupVoidMenu(this, list_, *model_, row, where, rowRect, *theme,
                                              [onVoid, row] { onVoid(row); });
          });
  listColumn->addWidget(list_, 1);
  QuellPagination::Options barOptions;
  barOptions.onPageChanged = std::move(options.onPageChanged);
  barOptions.itemsPerPage = static_cast<int>(kPartyHistoryPageSize);
  pagination_ = new QuellPagination(theme, barOptions);
  pagination_->setVisible(false);
  listColumn->addWidget(pagination_);
  if (options.spaceUnderBar > 0) listColumn->addSpacing(options.spaceUnderBar);
  for (QWidget* view : {loading_, static_cast<QWidget*>(error_), empty_, listPage_}) stack_->addWidget(view);
}

QWidget* PartyHistoryList::shownView() const { return stack_->currentWidget(); }

void PartyHistoryList::showError(const std::string& message) {
  error_->setText(QStringLiteral("Error: ") + Parts::text(message));
  stack_->setCurrentWidget(error_);
}

void PartyHistoryList::showLoading() { stack_->setCurrentWidget(loading_); }

void PartyHistoryList::showEmpty() {
  model_->setRows({});
  stack_->setCurrentWidget(empty_);
}

void PartyHistoryList::showRows(std::vector<HistoryRow> rows, int page, const AsyncValue<int64_t>& count) {
  model_->setRows(std::move(rows));
  stack_->setCurrentWidget(listPage_);
  if (const int64_t* total = count.hasError() ? nullptr : count.valueOrNull()) {
    const int64_t pages = partyHistoryPageCount(*total);
    pagination_->setPages(page, static_cast<int>(pages));
    pagination_->setTotalItems(*total);
    pagination_->setVisible(pages > 1);
  } else {
    pagination_->setVisible(false);
  }
}

}  // namespace quellix::app
