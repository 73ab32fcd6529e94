#include "app/kit/searchable_dropdown.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

constexpr int kLabelRole = Qt::UserRole + 1;
constexpr int kSubtitleRole = Qt::UserRole + 2;

// An option as a list row: the label on one line and, when the item has one, the subtitle on a
// second, smaller and dimmer; each cut with an ellipsis, both in line with the input's text. The
// highlighted option (Enter takes it) is tinted, as is the one under the pointer.
class OptionDelegate final : public QStyledItemDelegate {
 public:
  OptionDelegate(const ThemeData& theme, QObject* parent)
      : QStyledItemDelegate(parent),
        label_(ViewParts::font(theme.textTheme.bodyMedium, 14, QFont::Normal)),
        subtitle_(ViewParts::font(theme.textTheme.bodySmall, 12, QFont::Normal)),
        labelColour_(ViewParts::colour(theme.colors.onSurface)),
        subtitleColour_(ViewParts::colour(theme.colors.onSurfaceVariant)),
        highlight_(ViewParts::colour(theme.colors.primary, 0.10)),
        hover_(ViewParts::colour(theme.colors.onSurface, 0.05)),
        labelHeight_(QFontMetrics(label_).height()),
        subtitleHeight_(QFontMetrics(subtitle_).height()) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const bool twoLines = !index.data(kSubtitleRole).toString().isEmpty();
    return {0, 2 * kPadY + labelHeight_ + (twoLines ? kGap + subtitleHeight_ : 0)};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect row = option.rect;
    if (option.state & QStyle::State_Selected) {
      painter->fillRect(row, highlight_);
    } else if (option.state & QStyle::State_MouseOver) {
      painter->fillRect(row, hover_);
    }
    const QRect text = row.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    ViewParts::paintText(painter, QRect(text.left(), text.top(), text.width(), labelHeight_),
                         index.data(kLabelRole).toString(), label_, labelColour_);
    const QString subtitle = index.data(kSubtitleRole).toString();
    if (subtitle.isEmpty()) return;
    ViewParts::paintText(painter,
                         QRect(text.left(), text.top() + labelHeight_ + kGap, text.width(), subtitleHeight_), subtitle,
                         subtitle_, subtitleColour_);
  }

 private:
  static constexpr int kPadX = 12;
  static constexpr int kPadY = 8;
  static constexpr int kGap = 2;
  QFont label_;
  QFont subtitle_;
  QColor labelColour_;
  QColor subtitleColour_;
  QColor highlight_;
  QColor hover_;
  int labelHeight_;
  int subtitleHeight_;
};

}  // namespace

SearchableDropdown::SearchableDropdown(const ThemeData& theme, Options options, QWidget* parent)
    : QWidget(parent), theme_(theme), args_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // The prefix, the text and the arrow share one outlined box, as a plain text field draws it.
  box_ = new QFrame;
  box_->setObjectName(QStringLiteral("searchableBox"));
  setWidgetStyleSheet(
      box_, QStringLiteral("QFrame#searchableBox { background: %1; border: 1px solid %2; border-radius: 12px; }"
                           "QFrame#searchableBox[focused=\"true\"] { border: 1.5px solid %3; }"
                           "QFrame#searchableBox[error=\"true\"] { border: 1px solid %4; }")
                .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider),
                     ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.error)));
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(args_.prefix ? 12 : 0, 0, 12, 0);
  row->setSpacing(0);
  if (args_.prefix) row->addWidget(args_.prefix);
  input_ = new QLineEdit;
  input_->setPlaceholderText(args_.hint);
  setWidgetStyleSheet(input_,
                      QStringLiteral("QLineEdit { padding: 16px 12px; border: none; background: transparent; }"));
  input_->installEventFilter(this);
  row->addWidget(input_, 1);

  // The same chevron as the theme's other drop-downs, not a text triangle of whatever face is in use.
  searchIcon_ = new QLabel;
  searchIcon_->setObjectName(QStringLiteral("searchableArrow"));
  searchIcon_->setPixmap(appIconPixmap(QStringLiteral("chevron-down"), ThemeStyle::color(theme.colors.onSurface), 20));
  searchIcon_->setFixedSize(24, 24);
  searchIcon_->setAlignment(Qt::AlignCenter);
  row->addWidget(searchIcon_);
  clear_ = new QToolButton;
  clear_->setText(QStringLiteral("\u2715"));
  clear_->setFixedSize(24, 24);
  clear_->setIconSize({20, 20});
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setFocusPolicy(Qt::NoFocus);
  row->addWidget(clear_);
  column->addWidget(box_);

  error_ = new QLabel;
  error_->setTextFormat(Qt::PlainText);
  applyKitText(error_, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  error_->hide();
  column->addWidget(error_);

  const std::optional<int> initial = args_.value && isItem(*args_.value) ? args_.value : std::nullopt;
  state_.setValueFromScreen(initial ? std::optional<std::size_t>(static_cast<std::size_t>(*initial)) : std::nullopt,
                            labelOf(initial).toStdString());
  input_->setText(QString::fromStdString(state_.text()));
  refreshSuffix();

  connect(input_, &QLineEdit::textEdited, this, &SearchableDropdown::onEdited);
  connect(input_, &QLineEdit::returnPressed, this, [this] {
    if (!optionsOpen() || shown_.empty()) return;
    const int row = std::max(0, options_->currentRow());
    choose(static_cast<int>(shown_[static_cast<std::size_t>(row)]));
  });
  connect(clear_, &QToolButton::clicked, this, [this] {
    input_->clear();
    onEdited(QString());
    input_->setFocus();
  });
}

SearchableDropdown::~SearchableDropdown() { delete options_.data(); }

bool SearchableDropdown::isItem(int index) const {
  return index >= 0 && (args_.lookup ? true : index < args_.labels.size());
}

QString SearchableDropdown::labelOf(std::optional<int> index) const {
  if (!index || !isItem(*index)) return {};
  return args_.lookup ? (args_.itemLabel ? args_.itemLabel(*index) : QString()) : args_.labels[*index];
}

QString SearchableDropdown::subtitleOf(int index) const {
  if (args_.lookup) return args_.itemSubtitle ? args_.itemSubtitle(index) : QString();
  return index < args_.subtitles.size() ? args_.subtitles[index] : QString();
}

std::optional<int> SearchableDropdown::value() const {
  const auto& v = state_.value();
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

void SearchableDropdown::setValue(std::optional<int> value) {
  if (value && !isItem(*value)) value.reset();
  if (state_.setValueFromScreen(value ? std::optional<std::size_t>(static_cast<std::size_t>(*value)) : std::nullopt,
                                labelOf(value).toStdString())) {
    input_->setText(QString::fromStdString(state_.text()));
  }
  refreshSuffix();
  if (optionsOpen()) refreshOptions();
}

bool SearchableDropdown::validate() {
  const std::optional<QString> message = args_.validator ? args_.validator(value()) : std::nullopt;
  error_->setText(message.value_or(QString()));
  error_->setVisible(message.has_value());
  input_->setProperty("error", message.has_value());
  markBox("error", message.has_value());
  return !message;
}

void SearchableDropdown::onEdited(const QString& text) {
  if (state_.textEdited(text.toStdString())) {
    refreshSuffix();
    if (args_.onChanged) args_.onChanged(std::nullopt);
  }
  if (input_->hasFocus()) refreshOptions();
}

void SearchableDropdown::choose(int index) {
  state_.choose(static_cast<std::size_t>(index), labelOf(index).toStdString());
  input_->setText(QString::fromStdString(state_.text()));
  closeOptions();
  refreshSuffix();
  if (args_.onChanged) args_.onChanged(index);
}

void SearchableDropdown::refreshSuffix() {
  const bool hasValue = state_.value().has_value();
  clear_->setVisible(hasValue);
  searchIcon_->setVisible(!hasValue);
}

void SearchableDropdown::refreshOptions() {
  const QString typed = input_->text();
  if (args_.lookup) {
    shown_.clear();
    for (const int index : args_.lookup(typed)) {
      if (index >= 0 && shown_.size() < SearchableDropdownState::kMaxOptions) shown_.push_back(static_cast<std::size_t>(index));
    }
  } else {
    shown_ = SearchableDropdownState::options(
        static_cast<std::size_t>(args_.labels.size()), typed.toStdString(),
        [this, &typed](std::size_t index, const std::string&) {
          return args_.filter ? args_.filter(static_cast<int>(index), typed) : true;
        });
  }
  if (shown_.empty()) return closeOptions();

  if (!optionsOpen()) {
    options_ = new QListWidget(window());
    options_->setObjectName(QStringLiteral("searchableOptions"));
    options_->setFocusPolicy(Qt::NoFocus);
    setWidgetStyleSheet(options_, QStringLiteral("QListWidget#searchableOptions { background: %1; border: 1px solid %2;"
                                                 " border-radius: 8px; padding: 4px 0px; }")
                                      .arg(ThemeStyle::cssColor(theme_.colors.surface),
                                           ThemeStyle::cssColor(theme_.colors.outline.value_or(theme_.divider))));
    setSoftShadow(options_, {.blurRadius = 8,
                             .offset = QPointF(0, 2),
                             .colour = ThemeStyle::color(withOpacity(kBlack, 0.2)),
                             .cornerRadius = 8});
    options_->setItemDelegate(new OptionDelegate(theme_, options_));
    options_->setMouseTracking(true);
    options_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(options_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      const int row = options_->row(item);
      if (row >= 0 && static_cast<std::size_t>(row) < shown_.size()) choose(static_cast<int>(shown_[static_cast<std::size_t>(row)]));
    });
  }
  options_->clear();
  int withSubtitle = 0;
  for (const std::size_t index : shown_) {
    const int i = static_cast<int>(index);
    const QString label = labelOf(i);
    const QString subtitle = subtitleOf(i);
    withSubtitle += subtitle.isEmpty() ? 0 : 1;
    auto* item = new QListWidgetItem(subtitle.isEmpty() ? label : label + '\n' + subtitle, options_);
    item->setData(kLabelRole, label);
    item->setData(kSubtitleRole, subtitle);
    item->setToolTip(label);
  }
  // Rows of as many lines each are as high as the first: the list then lays out without a text
  // layout per row (a key can bring fifty of them).
  const bool uniform = withSubtitle == 0 || withSubtitle == static_cast<int>(shown_.size());
  options_->setUniformItemSizes(uniform);
  options_->setCurrentRow(0);
  QWidget* top = window();
  const QPoint anchor = box_->mapTo(top, QPoint(0, box_->height()));
  // The list is at most 250 px high: the rows past that height need no measuring.
  constexpr int kMaxHeight = 250;
  int rowsHeight = 2 + 8;  // the border and the padding, top and bottom
  if (uniform) {
    rowsHeight += options_->count() * options_->sizeHintForRow(0);
  } else {
    for (int r = 0; r < options_->count() && rowsHeight < kMaxHeight; ++r) rowsHeight += options_->sizeHintForRow(r);
  }
  options_->setGeometry(anchor.x(), anchor.y(), box_->width(), std::min(kMaxHeight, rowsHeight));
  options_->show();
  options_->raise();
}

void SearchableDropdown::markBox(const char* state, bool on) {
  if (box_->property(state).toBool() == on) return;
  box_->setProperty(state, on);
  box_->style()->unpolish(box_);
  box_->style()->polish(box_);
}

void SearchableDropdown::closeOptions() {
  if (!optionsOpen()) return;
  options_->hide();
  options_->deleteLater();
  options_ = nullptr;
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        markBox("focused", true);
        refreshOptions();
        break;
      case QEvent::FocusOut:
        markBox("focused", false);
        closeOptions();
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (optionsOpen() && (key == Qt::Key_Down || key == Qt::Key_Up)) {
          const int step = key == Qt::Key_Down ? 1 : -1;
          options_->setCurrentRow(std::clamp(options_->currentRow() + step, 0, options_->count() - 1));
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quellix::app
