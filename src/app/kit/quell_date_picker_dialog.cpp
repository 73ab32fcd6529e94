#include "app/kit/quell_date_picker_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

constexpr int kCell = 40;

// Light: a primary header with on-primary text; dark: the highest surface container with
// on-surface text, and white where the light theme uses the primary colour.
struct PickerColours {
  Argb headerFill, headerText, accent, onAccent;
};

PickerColours coloursOf(const ThemeData& theme) {
  if (theme.isDark()) {
    return {theme.colors.surfaceContainerHighest.value_or(theme.colors.surface), theme.colors.onSurface, 0xFFFFFFFF,
            0xFF000000};
  }
  return {theme.colors.primary, theme.colors.onPrimary, theme.colors.primary, theme.colors.onPrimary};
}

QPushButton* actionButton(const QString& label, Argb colour, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(button, QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                             " padding: 8px 16px; font-weight: 700; }")
                                  .arg(ThemeStyle::cssColor(colour)));
  return button;
}

}  // namespace

QuellDatePickerDialog::QuellDatePickerDialog(const ThemeData& theme, const DayPickRequest& request, int64_t today,
                                             QWidget* parent)
    : QFrame(parent), theme_(theme), state_(request, today) {
  const PickerColours colours = coloursOf(theme);
  setObjectName(QStringLiteral("datePicker"));
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#datePicker { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  setSoftShadow(this, {.blurRadius = 12, .offset = QPointF(0, 4), .colour = QColor(0, 0, 0, 60), .cornerRadius = 16});
  setFixedWidth(kCell * 7 + 32);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(8);

  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("datePickerHeader"));
  header->setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(header, QStringLiteral("QFrame#datePickerHeader { background: %1; border-top-left-radius: 16px;"
                                             " border-top-right-radius: 16px; }")
                                  .arg(ThemeStyle::cssColor(colours.headerFill)));
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(24, 16, 24, 16);
  help_ = new QLabel(QString::fromStdString(request.helpText));
  applyKitText(help_, theme.textTheme.labelMedium, std::nullopt, colours.headerText);
  selected_ = new QLabel;
  applyKitText(selected_, theme.textTheme.titleMedium, 700, colours.headerText);
  headerColumn->addWidget(help_);
  headerColumn->addWidget(selected_);
  column->addWidget(header);

  auto* monthRow = new QHBoxLayout;
  monthRow->setContentsMargins(16, 0, 16, 0);
  monthTitle_ = new QLabel;
  applyKitText(monthTitle_, theme.textTheme.titleSmall, 600, theme.colors.onSurface);
  const QColor arrow = ThemeStyle::color(theme.colors.onSurface);
  previous_ = new QToolButton;
  previous_->setObjectName(QStringLiteral("previousMonth"));
  previous_->setIcon(appIcon(QStringLiteral("chevron-left"), arrow));
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("nextMonth"));
  next_->setIcon(appIcon(QStringLiteral("chevron-right"), arrow));
  for (auto* button : {previous_, next_}) {
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
  }
  monthRow->addWidget(monthTitle_, 1);
  monthRow->addWidget(previous_);
  monthRow->addWidget(next_);
  column->addLayout(monthRow);

  auto* gridHost = new QWidget;
  grid_ = new QGridLayout(gridHost);
  grid_->setContentsMargins(16, 0, 16, 0);
  grid_->setSpacing(0);
  const char* weekdays[] = {"S", "M", "T", "W", "T", "F", "S"};
  for (int c = 0; c < 7; ++c) {
    auto* label = new QLabel(QString::fromLatin1(weekdays[c]));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(kCell, 24);
    applyKitText(label, theme.textTheme.bodySmall, std::nullopt, withOpacity(theme.colors.onSurface, 0.6));
    grid_->addWidget(label, 0, c);
  }
  // Room for six weeks in every month: a month of five would shrink the dialog, and its centring
  // would move the arrows away from the pointer between two clicks.
  for (int week = 1; week <= 6; ++week) grid_->setRowMinimumHeight(week, kCell);
  column->addWidget(gridHost);

  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(16, 0, 16, 0);
  actions->addStretch();
  cancel_ = actionButton(QStringLiteral("Cancel"), colours.accent, QStringLiteral("datePickerCancel"));
  ok_ = actionButton(QStringLiteral("OK"), colours.accent, QStringLiteral("datePickerOk"));
  actions->addWidget(cancel_);
  actions->addWidget(ok_);
  column->addLayout(actions);

  connect(previous_, &QToolButton::clicked, this, [this] {
    state_.showPrevious();
    refresh();
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    state_.showNext();
    refresh();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { emit answered(std::nullopt); });
  connect(ok_, &QPushButton::clicked, this, [this] { emit answered(state_.selectedDay()); });
  refresh();
}

QPushButton* QuellDatePickerDialog::dayButton(int day) const {
  if (day < 1 || day > static_cast<int>(days_.size())) return nullptr;
  return days_[static_cast<size_t>(day - 1)];
}

void QuellDatePickerDialog::refresh() {
  const PickerColours colours = coloursOf(theme_);
  const DatePickerState::Month month = state_.shownMonth();
  selected_->setText(QString::fromStdString(state_.selectedText()));
  monthTitle_->setText(QString::fromStdString(month.title));
  previous_->setEnabled(state_.canShowPrevious());
  next_->setEnabled(state_.canShowNext());

  for (QPushButton* button : days_) {
    grid_->removeWidget(button);
    button->hide();
    button->deleteLater();  // the tapped button may be the one asking for this refresh
  }
  days_.clear();
  const QString body = ThemeStyle::cssColor(theme_.colors.onSurface);
  const QString faded = ThemeStyle::cssColor(withOpacity(theme_.colors.onSurface, 0.38));
  const QString accent = ThemeStyle::cssColor(colours.accent);
  for (const auto& cell : month.days) {
    auto* button = new QPushButton(QString::number(cell.day));
    button->setObjectName(QStringLiteral("day%1").arg(cell.day));
    button->setFixedSize(kCell, kCell);
    button->setEnabled(cell.selectable);
    button->setCursor(cell.selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    button->setProperty("today", cell.isToday);
    button->setProperty("selected", cell.isSelected);
    QString fill = QStringLiteral("transparent");
    QString text = cell.selectable ? body : faded;
    QString border = QStringLiteral("none");
    if (cell.isSelected) {
      fill = accent;
      text = ThemeStyle::cssColor(colours.onAccent);
    } else if (cell.isToday) {
      text = accent;
      border = QStringLiteral("1px solid ") + accent;
    }
    setWidgetStyleSheet(button,
                        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 20px;"
                                       " font-size: 14px; padding: 0; }")
                            .arg(fill, text, border));
    connect(button, &QPushButton::clicked, this, [this, day = cell.dayNumber] {
      state_.select(day);
      refresh();
    });
    const int index = month.leadingBlanks + cell.day - 1;
    grid_->addWidget(button, 1 + index / 7, index % 7);
    days_.push_back(button);
  }
}

}  // namespace quellix::app
