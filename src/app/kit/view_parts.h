#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <optional>
#include <exception>
#include <string>
#include <string_view>

#include "app/theme/theme_data.h"
#include "core/model/organization.h"
#include "core/state/async_value.h"

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

// Pieces the voucher, transaction, party and statement views share.
class ViewParts {
 public:
  static QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  }
  // A label that never reads its text as markup (names and numbers people typed).
  static QLabel* label(const QString& text, const TextStyle& style, int weight, Argb colour,
                       QWidget* parent = nullptr);
  static QFont font(const TextStyle& style, int pixelSize, int weight);
  static QColor colour(Argb argb, double opacity = 1.0);
  // A failure as the toasts show it: "Exception: " and the failure's sentence, a failure of the
  // database itself in our own words.
  static QString failureText(const std::exception_ptr& failure, const AppLocalizations& l10n);
  // A round badge of `diameter` filled with `fill`, the named icon centred in it.
  static void paintIconBadge(QPainter* painter, const QRect& box, const QColor& fill, const QString& icon,
                             const QColor& tint, int iconSize, qreal radius = -1);
  // The width that holds `text` whole: the advance rounded up, as eliding compares the exact one.
  static int wholeTextWidth(const QFont& font, const QString& text);
  // Paints `text` unelided (an amount is never cut); `box` should be wholeTextWidth wide.
  static void paintWholeText(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                             const QColor& colour, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
  // Text cut with an ellipsis to the width of `box`.
  static void paintText(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                        const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
  // A screen's body: a stack that starts with a loading view and a centred state text (a failure,
  // no organisation), the screen's content going on top of them.
  struct StateBody {
    QStackedWidget* stack = nullptr;
    QWidget* loading = nullptr;
    QLabel* text = nullptr;
  };
  static StateBody stateBody(QWidget* screen, const ThemeData& theme);
  // Shows the organisation's state in `body`: loading, "Error: " and the failure, or `noneText`
  // when there is none; the organisation when there is one (the caller shows its content).
  static const Organization* showOrganization(const AsyncValue<std::optional<Organization>>& organization,
                                              const StateBody& body, const QString& noneText);
  // An extended floating button (plus icon and label) kept at the bottom right of `host`, 16 px
  // from its edges, above the host's other children.
  static QPushButton* floatingButton(const ThemeData& theme, const QString& label, QWidget* host);
};

// A list whose rows are painted by a delegate and react to a tap at a point of the row: the
// screen decides from the point what the tap means (open, edit, the row's menu).
class TappableListView : public QListView {
  Q_OBJECT

 public:
  explicit TappableListView(QWidget* parent = nullptr);

  // Grows to the height of its rows instead of scrolling (a list inside a page that scrolls).
  void setFitsContent(bool fits);
  QSize sizeHint() const override;

 signals:
  // `where` is relative to the row's rectangle.
  void rowTapped(int row, QPoint where, QRect rowRect);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool fitsContent_ = false;
};

}  // namespace quellix::app
