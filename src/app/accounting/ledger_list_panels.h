#pragma once

#include <QStackedLayout>
#include <QString>

#include "app/theme/theme_data.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/state/async_value.h"

class QAbstractItemView;
class QBoxLayout;
class QWidget;

namespace quellix::app {

class QuellErrorState;

// The places a ledger list can be in, one shown at a time: loading, failed, empty, or its rows.
class LedgerListPanels {
 public:
  // `empty` and `content` are taken over; the stack's widgets belong to the widget placeIn() puts
  // them in.
  LedgerListPanels(const ThemeData& theme, QWidget* empty, QWidget* content);

  // Adds the stack to `column`, then the panels to the stack: a panel added to a stack that stands
  // nowhere yet would be shown as a window of its own.
  void placeIn(QBoxLayout* column, int stretch = 0);
  QWidget* current() const;
  QWidget* empty() const { return empty_; }
  QuellErrorState* error() const { return error_; }

  // The value when there is one; otherwise shows the loading state or the failure (after
  // `errorPrefix`, in our words when the database failed) and answers none.
  template <class T>
  const T* valueOrShowState(const AsyncValue<T>& value, const QString& errorPrefix, const AppLocalizations& l10n) {
    if (value.hasError()) {
      showError(errorPrefix + QString::fromStdString(shownReadFailureText(value.error(), l10n)));
      return nullptr;
    }
    if (value.valueOrNull() == nullptr) showLoading();
    return value.valueOrNull();
  }

  void showLoading();
  void showError(const QString& message);
  void showEmpty();
  void showContent();

  // A list drawn straight on the page: no frame, no selection, no focus, no background;
  // `extraCss` adds declarations to its style ("padding-bottom: 100px;").
  static void makePlain(QAbstractItemView* view, const QString& extraCss = {});

 private:
  QStackedLayout* layout_;
  QWidget* loading_;
  QuellErrorState* error_;
  QWidget* empty_;
  QWidget* content_;
};

}  // namespace quellix::app
