#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/theme/theme_data.h"

namespace quellix::app {

class QuellPagination;
class QuellSearchField;

// The page layout of QuellContactListScaffold without its record type: the search box, the body
// (list, empty, loading or error panel) and the page bar, with an optional floating button.
class ContactListPage : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString searchHint;
    std::function<void(const QString&)> onSearch;  // every edit, undebounced
    std::function<void(int)> onPageChanged;
    int rowsPerPage = 30;
    QWidget* floatingActionButton = nullptr;  // taken over by the page
  };
  ContactListPage(const ThemeData& theme, Options options, QWidget* parent = nullptr);

  // The number of records matching the search (over all pages) and the page shown.
  void setCounts(int64_t totalCount, int currentPage);
  int pageCount() const;

  void showLoading();
  void showError(const QString& message);
  // Puts `body` (the list, or the empty view) in the body's place.
  void showBody(QWidget* body);

  QuellSearchField* searchField() const { return search_; }
  QuellPagination* pagination() const { return pagination_; }
  QWidget* body() const { return body_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeFloatingButton();

  ThemeData theme_;
  Options options_;
  int64_t totalCount_ = 0;
  int currentPage_ = 1;
  QuellSearchField* search_ = nullptr;
  QuellPagination* pagination_ = nullptr;
  QWidget* paginationGap_ = nullptr;
  QPointer<QWidget> body_;
};

}  // namespace quellix::app
