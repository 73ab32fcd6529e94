#include "app/kit/quell_dropdown.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

// Catches a tap anywhere in the window outside the list and closes the dropdown without a change.
class DismissLayer : public QWidget {
 public:
  DismissLayer(QWidget* window, std::function<void()> dismiss) : QWidget(window), dismiss_(std::move(dismiss)) {
    setGeometry(window->rect());
    window->installEventFilter(this);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto dismiss = dismiss_;
    dismiss();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }

 private:
  std::function<void()> dismiss_;
};

}  // namespace

QuellDropdown::QuellDropdown(const ThemeData& theme, const QString& heading, QStringList itemLabels,
                             int currentIndex, QString currentLabel, std::function<void(int)> onChanged,
                             QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      labels_(std::move(itemLabels)),
      current_(currentIndex >= 0 && currentIndex < labels_.size() ? currentIndex : -1),
      onChanged_(std::move(onChanged)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* headingLabel = new QLabel(heading);
  headingLabel->setTextFormat(Qt::PlainText);
  TextStyle headingStyle = theme.textTheme.bodyMedium;
  headingStyle.size = 14;
  applyKitText(headingLabel, headingStyle, 600, theme.colors.onSurface);
  column->addWidget(headingLabel);

  box_ = new QFrame;
  box_->setObjectName(QStringLiteral("dropdownBox"));
  box_->setCursor(Qt::PointingHandCursor);
  box_->installEventFilter(this);
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(16, 12, 12, 12);
  valueLabel_ = new ElidingLabel(currentLabel);
  applyKitText(valueLabel_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
  row->addWidget(valueLabel_, 1);
  arrow_ = new QLabel;
  arrow_->setObjectName(QStringLiteral("dropdownArrow"));
  arrow_->setFixedSize(20, 20);
  arrow_->setAlignment(Qt::AlignCenter);
  row->addWidget(arrow_);
  column->addWidget(box_);
  restyleBox();
}

QuellDropdown::~QuellDropdown() {
  // The floating list lives on the window, not on this widget, so it must go when the dropdown goes.
  delete overlay_.data();
}

QString QuellDropdown::shownLabel() const { return valueLabel_->fullText(); }

void QuellDropdown::restyleBox() {
  const bool open = isOpen();
  setWidgetStyleSheet(
      box_, QStringLiteral("QFrame#dropdownBox { background: %1; border: %2px solid %3; border-radius: 12px; }")
                .arg(ThemeStyle::cssColor(theme_.colors.surface), open ? QStringLiteral("1.5") : QStringLiteral("1"),
                     ThemeStyle::cssColor(open ? theme_.colors.primary : theme_.divider)));
  // The theme's chevron, pointing up while the list is open.
  arrow_->setPixmap(appIconPixmap(open ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"),
                                  ThemeStyle::color(theme_.colors.onSurface), 20));
}

bool QuellDropdown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::MouseButtonPress) {
    isOpen() ? close() : open();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void QuellDropdown::open() {
  if (isOpen()) return;
  QWidget* top = window();
  auto* layer = new DismissLayer(top, [this] { close(); });
  overlay_ = layer;

  list_ = new QListWidget(layer);
  list_->setObjectName(QStringLiteral("dropdownList"));
  list_->setFrameShape(QFrame::NoFrame);
  const Argb tint = withOpacity(theme_.colors.primaryContainer != 0 ? theme_.colors.primaryContainer
                                                                      : theme_.colors.primary,
                                0.2);
  // A row's padding reaches its sides only when the row's border is named too; the style sheet
  // then paints the rows itself, so the current value's row is tinted as the selected one.
  setWidgetStyleSheet(
      list_,
      QStringLiteral(
          "QListWidget#dropdownList { background: %1; border: 1px solid %2; border-radius: 12px;"
          " padding: 4px 0; } QListWidget#dropdownList::item { padding: 12px 16px; border: none; color: %3; }"
          " QListWidget#dropdownList::item:selected { background: %4; color: %5; }")
          .arg(ThemeStyle::cssColor(theme_.colors.surface), ThemeStyle::cssColor(withOpacity(theme_.divider, 0.1)),
               ThemeStyle::cssColor(theme_.colors.onSurface), ThemeStyle::cssColor(tint),
               ThemeStyle::cssColor(theme_.colors.primary)));
  setSoftShadow(list_, {.blurRadius = 8,
                        .offset = QPointF(0, 2),
                        .colour = ThemeStyle::color(withOpacity(kBlack, 0.2)),
                        .cornerRadius = 12});
  for (int i = 0; i < labels_.size(); ++i) {
    auto* item = new QListWidgetItem(labels_[i], list_);
    QFont font = ThemeStyle::font(theme_.textTheme.bodyMedium);
    if (i == current_) font.setWeight(QFont::DemiBold);
    item->setFont(font);
  }
  if (current_ >= 0 && current_ < list_->count()) list_->item(current_)->setSelected(true);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int index = list_->row(item);
    close();
    if (onChanged_) onChanged_(index);
  });

  int rowsHeight = 8;
  for (int i = 0; i < list_->count(); ++i) rowsHeight += list_->sizeHintForRow(i);
  const int wanted = std::min(250, rowsHeight + 2);
  // The list hangs 4 px below the box while the window has room for it there. Near the bottom of
  // the window it opens above the box when the whole list fits there, else on the roomier side,
  // cut to the room there is, and scrolls: a list running past the window's edge hides choices.
  constexpr int kGap = 4;
  constexpr int kClear = 8;
  const QPoint boxTop = box_->mapTo(top, QPoint(0, 0));
  const int below = top->height() - (boxTop.y() + box_->height() + kGap) - kClear;
  const int above = boxTop.y() - kGap - kClear;
  int height = wanted;
  int y = boxTop.y() + box_->height() + kGap;
  if (wanted > below) {
    if (wanted <= above || above > below) {
      height = std::min(wanted, std::max(0, above));
      y = boxTop.y() - kGap - height;
    } else {
      height = std::max(0, below);
    }
  }
  list_->setGeometry(boxTop.x(), y, box_->width(), height);
  layer->show();
  list_->show();
  layer->raise();
  restyleBox();
}

void QuellDropdown::close() {
  if (!isOpen()) return;
  overlay_->deleteLater();
  overlay_->hide();
  overlay_ = nullptr;
  list_ = nullptr;
  restyleBox();
}

}  // namespace quellix::app
