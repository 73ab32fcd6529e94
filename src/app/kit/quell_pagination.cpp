#include "app/kit/quell_pagination.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/shell/page_numbers.h"

namespace quellix::app {
namespace {

// The sheet of a page button, the current page's or another's.
QString pageButtonSheet(const ThemeData& theme, bool current) {
  const QString text = ThemeStyle::cssColor(current ? theme.colors.primary : theme.colors.onSurface);
  const QString fill = current ? ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.10)) : QStringLiteral("transparent");
  const QString border = current ? QStringLiteral("1px solid ") + ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.50))
                                 : QStringLiteral("none");
  return QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 18px;"
                        " font-size: 13px; font-weight: %4; padding: 0; }")
      .arg(fill, text, border, current ? QStringLiteral("700") : QStringLiteral("400"));
}

QToolButton* chevron(const ThemeData& theme, const QString& icon, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setIcon(appIcon(icon, ThemeStyle::color(theme.colors.onSurface)));
  button->setIconSize(QSize(20, 20));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

QuellPagination::QuellPagination(const ThemeData& theme, Options options, QWidget* parent)
    : QFrame(parent), theme_(theme), options_(std::move(options)) {
  setObjectName(QStringLiteral("pagination"));

  auto* column = new QVBoxLayout(this);
  // The shadow is painted in the bar's own top edge (paintEvent).
  column->setContentsMargins(16, 16 + kShadowHeight, 16, 16);
  column->setSpacing(8);
  showing_ = new QLabel;
  showing_->setTextFormat(Qt::PlainText);
  applyKitText(showing_, theme.textTheme.bodySmall, std::nullopt, theme.colors.secondary);
  column->addWidget(showing_, 0, Qt::AlignHCenter);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch();
  previous_ = chevron(theme, QStringLiteral("chevron-left"), QStringLiteral("previousPage"));
  next_ = chevron(theme, QStringLiteral("chevron-right"), QStringLiteral("nextPage"));
  pages_ = new QWidget;
  auto* pageRow = new QHBoxLayout(pages_);
  pageRow->setContentsMargins(0, 0, 0, 0);
  pageRow->setSpacing(0);
  row->addWidget(previous_);
  row->addWidget(pages_);
  row->addWidget(next_);
  row->addStretch();
  column->addLayout(row);

  connect(previous_, &QToolButton::clicked, this, [this] {
    if (options_.onPageChanged) options_.onPageChanged(options_.currentPage - 1);
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    if (options_.onPageChanged) options_.onPageChanged(options_.currentPage + 1);
  });
  rebuild();
}

void QuellPagination::paintEvent(QPaintEvent* event) {
  // Painted by hand rather than with a QGraphicsDropShadowEffect: a widget with an effect is drawn
  // through an off-screen copy, and inside a scrolled page (the inventory home) that copy never
  // reached the display; the bar, its ground and its buttons stayed blank space.
  QPainter painter(this);
  QLinearGradient shade(0, 0, 0, kShadowHeight);
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 13));
  painter.fillRect(QRect(0, 0, width(), kShadowHeight), shade);
  painter.fillRect(rect().adjusted(0, kShadowHeight, 0, 0), ThemeStyle::color(theme_.colors.surface));
  QFrame::paintEvent(event);
}

void QuellPagination::setPages(int currentPage, int totalPages) {
  // The same pages keep their buttons: each new button is a widget with a sheet of its own.
  if (currentPage == options_.currentPage && totalPages == options_.totalPages) return;
  options_.currentPage = currentPage;
  options_.totalPages = totalPages;
  rebuild();
}

void QuellPagination::setTotalItems(std::optional<int64_t> totalItems) {
  if (totalItems == options_.totalItems) return;
  options_.totalItems = totalItems;
  refreshShowing();
}

void QuellPagination::refreshShowing() {
  const bool showing = PageNumbers::isShown(options_.totalPages) && options_.totalItems && options_.itemsPerPage;
  showing_->setVisible(showing);
  if (!showing) return;
  const auto range = PageNumbers::shownRange(options_.currentPage, *options_.totalItems, *options_.itemsPerPage);
  // The same in every language, as the figures are.
  showing_->setText(QStringLiteral("Showing %1 - %2 of %3").arg(range.first).arg(range.last).arg(*options_.totalItems));
}

void QuellPagination::rebuild() {
  const int current = options_.currentPage;
  const int total = options_.totalPages;
  setVisible(PageNumbers::isShown(total));
  // The widgets are kept and given their new page: a search typed changes the number of pages
  // with every key, and a new button is a widget with a sheet of its own to polish. None is
  // deleted, so the button being clicked may well be the one asking for this rebuild.
  std::vector<QWidget*> shown;
  if (PageNumbers::isShown(total)) {
    refreshShowing();
    previous_->setEnabled(current >= 2);
    next_->setEnabled(current < total);
    size_t buttonsUsed = 0;
    size_t dotsUsed = 0;
    for (const auto& slot : PageNumbers::pageSlots(current, total)) {
      if (!slot.isEllipsis()) {
        shown.push_back(buttonAt(buttonsUsed++, slot.page, slot.page == current));
        continue;
      }
      if (dotsUsed == dots_.size()) {
        auto* dots = new QLabel(QStringLiteral("..."), pages_);
        dots->setContentsMargins(4, 0, 4, 0);
        setWidgetStyleSheet(dots, QStringLiteral("QLabel { color: grey; }"));
        dots_.push_back(dots);
      }
      shown.push_back(dots_[dotsUsed++]);
    }
  }
  // The same widgets in the same order (the usual key typed: only the figures on the buttons
  // change, and the buttons are of a fixed size) stay where they are, so the window is not laid
  // out again for the bar.
  if (shown == slots_) return;
  auto* row = static_cast<QHBoxLayout*>(pages_->layout());
  for (QWidget* slot : slots_) {
    if (std::find(shown.begin(), shown.end(), slot) == shown.end()) slot->hide();
    row->removeWidget(slot);
  }
  for (QWidget* widget : shown) {
    row->addWidget(widget);
    widget->show();
  }
  slots_ = std::move(shown);
}

QPushButton* QuellPagination::buttonAt(size_t index, int page, bool current) {
  if (index == buttons_.size()) {
    auto* button = new QPushButton(pages_);
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, button] {
      if (options_.onPageChanged) options_.onPageChanged(button->property("page").toInt());
    });
    buttons_.push_back(button);
  }
  QPushButton* button = buttons_[index];
  if (button->property("page").toInt() != page) {
    button->setProperty("page", page);
    button->setText(QString::number(page));
    button->setObjectName(QStringLiteral("page%1").arg(page));
  }
  const QVariant wasCurrent = button->property("current");
  if (!wasCurrent.isValid() || wasCurrent.toBool() != current) {
    button->setProperty("current", current);
    setWidgetStyleSheet(button, pageButtonSheet(theme_, current));
  }
  return button;
}

QString QuellPagination::pagesText() const {
  QStringList parts;
  for (QWidget* slot : slots_) {
    if (auto* button = qobject_cast<QPushButton*>(slot)) {
      parts << button->text();
    } else if (auto* label = qobject_cast<QLabel*>(slot)) {
      parts << label->text();
    }
  }
  return parts.join(QLatin1Char(' '));
}

QString QuellPagination::showingText() const { return showing_->isVisibleTo(this) ? showing_->text() : QString(); }

QPushButton* QuellPagination::pageButton(int page) const {
  for (QWidget* slot : slots_) {
    auto* button = qobject_cast<QPushButton*>(slot);
    if (button && button->text() == QString::number(page)) return button;
  }
  return nullptr;
}

}  // namespace quellix::app
