#include "app/kit/contact_list_page.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "core/shell/page_numbers.h"

namespace quellix::app {

ContactListPage::ContactListPage(const ThemeData& theme, Options options, QWidget* parent)
    : QWidget(parent), theme_(theme), options_(std::move(options)) {
  setObjectName(QStringLiteral("contactListPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  search_ = new QuellSearchField(theme, options_.searchHint, options_.onSearch, nullptr, false);
  column->addWidget(search_);
  column->addSpacing(24);
  body_ = new QuellLoadingState(theme);
  column->addWidget(body_, 1);
  paginationGap_ = new QWidget;
  paginationGap_->setFixedHeight(8);
  column->addWidget(paginationGap_);
  pagination_ = new QuellPagination(theme, {1, 1, options_.onPageChanged, std::nullopt, std::nullopt});
  column->addWidget(pagination_);
  paginationGap_->setVisible(false);

  if (QWidget* fab = options_.floatingActionButton) {
    fab->setParent(this);
    fab->raise();
    fab->show();
  }
}

int ContactListPage::pageCount() const { return PageNumbers::pageCount(totalCount_, options_.rowsPerPage); }

void ContactListPage::setCounts(int64_t totalCount, int currentPage) {
  totalCount_ = totalCount;
  currentPage_ = currentPage;
  pagination_->setPages(currentPage_, pageCount());
  paginationGap_->setVisible(PageNumbers::isShown(pageCount()));
}

void ContactListPage::showLoading() { showBody(new QuellLoadingState(theme_)); }

void ContactListPage::showError(const QString& message) { showBody(new QuellErrorState(theme_, message)); }

void ContactListPage::showBody(QWidget* body) {
  if (!body || body == body_) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (body_) {
    column->replaceWidget(body_, body);
    body_->hide();
    body_->deleteLater();
  } else {
    column->insertWidget(2, body, 1);
  }
  body_ = body;
  body_->show();
  if (options_.floatingActionButton) options_.floatingActionButton->raise();
}

void ContactListPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFloatingButton();
}

void ContactListPage::placeFloatingButton() {
  QWidget* fab = options_.floatingActionButton;
  if (!fab) return;
  const QSize size = fab->sizeHint();
  fab->setGeometry(width() - 16 - size.width(), height() - 16 - size.height(), size.width(), size.height());
}

}  // namespace quellix::app
