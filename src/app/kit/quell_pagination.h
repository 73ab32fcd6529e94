#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"

class QLabel;
class QToolButton;
class QPushButton;

namespace quellix::app {

// The page bar under a long list: previous, the page buttons with ellipses, next, and optionally
// "Showing a - b of n". The screen keeps the current page and fetches its rows; the bar only
// asks for pages. With one page or none it is hidden and takes no space.
//
//   auto* bar = new QuellPagination(theme, {.currentPage = 1, .totalPages = pages,
//                                           .onPageChanged = [this](int page) { loadPage(page); }});
//   ...
//   bar->setPages(current, pages);   // after the screen has loaded another page
class QuellPagination : public QFrame {
  Q_OBJECT

 public:
  struct Options {
    int currentPage = 1;
    int totalPages = 0;
    std::function<void(int)> onPageChanged;
    // Both given: the "Showing" line above the buttons.
    std::optional<int64_t> totalItems;
    std::optional<int> itemsPerPage;
  };
  QuellPagination(const ThemeData& theme, Options options, QWidget* parent = nullptr);

  void setPages(int currentPage, int totalPages);
  void setTotalItems(std::optional<int64_t> totalItems);

  // What the bar shows, for tests and screens: "1 ... 3 4 5 ... 10", and the "Showing" line.
  QString pagesText() const;
  QString showingText() const;
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  // The button of a page, or none when that page has no button.
  QPushButton* pageButton(int page) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The faint shadow cast upwards over the list, inside the bar's top edge.
  static constexpr int kShadowHeight = 4;

  void rebuild();
  // The `index`th page button of the bar, made the first time, showing `page`.
  QPushButton* buttonAt(size_t index, int page, bool current);
  // The "Showing a - b of n" line, which depends on the items, not on the page buttons.
  void refreshShowing();

  ThemeData theme_;
  Options options_;
  QLabel* showing_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QWidget* pages_ = nullptr;
  std::vector<QWidget*> slots_;  // as shown, in order
  std::vector<QPushButton*> buttons_;
  std::vector<QLabel*> dots_;
};

}  // namespace quellix::app
