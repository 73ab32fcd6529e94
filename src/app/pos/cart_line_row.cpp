#include "app/pos/cart_line_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/kit/eliding_label.h"
#include "app/kit/quell_base_dialog.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/util/number_text.h"

namespace quellix::app {

namespace {

QLabel* smallBadge(const ThemeData& theme, const QString& text, Argb colour) {
  auto* badge = new QLabel(text);
  badge->setTextFormat(Qt::PlainText);
  QColor fill = ThemeStyle::color(colour);
  fill.setAlphaF(0.12f);
  setWidgetStyleSheet(badge, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px;"
                                            " font-size: 10px; font-weight: 700; }")
                                 .arg(ThemeStyle::cssColor(colour), fill.name(QColor::HexArgb)));
  (void)theme;
  return badge;
}

ElidingLabel* elidedLabel(const QString& text, const TextStyle& style, int weight, Argb colour, const QString& name) {
  auto* label = new ElidingLabel(text);
  label->setObjectName(name);
  QuellBaseDialog::styleText(label, style, weight, colour);
  label->setToolTip(text);
  return label;
}

}  // namespace

CartLineRow::CartLineRow(const ThemeData& theme, const CartItem& item, const MoneyFormat& money,
                         const QString& manualText, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("cartLine"));
  setWidgetStyleSheet(this, QStringLiteral("#cartLine { border: 1px solid %1; border-radius: 12px; }")
                                .arg(ThemeStyle::cssColor(theme.divider)));
  const bool manual = !item.isAutoBatch && item.selectedBatches && !item.selectedBatches->empty();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  outer->setSpacing(10);
  // The spaces are set one by one: the row is tight at the narrowest window, where the cart pane
  // is under 300 px wide.
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);

  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  // A long name gives way to the stepper and the total: it ends in an ellipsis, whole in the tool tip.
  name_ = elidedLabel(QString::fromStdString(item.product.name), theme.textTheme.bodyMedium, 700,
                      theme.colors.onSurface, QStringLiteral("lineName"));
  nameRow->addWidget(name_, 1);
  if (manual) {
    chip_ = smallBadge(theme, QStringLiteral("✋ ") + manualText, theme.colors.primary);
    chip_->setObjectName(QStringLiteral("manualChip"));
    chip_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chip_->ensurePolished();
    chipWord_ = chip_->text();
    chipWordWidth_ = chip_->sizeHint().width();
    nameRow->addWidget(chip_, 0, Qt::AlignTop);
  }
  text->addLayout(nameRow);

  // What does not fit the pane's width ends in an ellipsis, its whole text in the tool tip.
  auto* skuRow = new QHBoxLayout;
  skuRow->addWidget(elidedLabel(QString::fromStdString(item.product.sku), theme.textTheme.bodySmall, 400,
                                theme.colors.onSurfaceVariant, QStringLiteral("lineSku")),
                    1);
  if (item.unit != item.product.unit) {
    const Argb unitColour = theme.colors.tertiary != 0 ? theme.colors.tertiary : theme.colors.secondary;
    // A long unit name shares the line with the SKU, each ending in an ellipsis, rather than
    // pushing the stepper and the total out of the tile; the badge never grows past its text.
    auto* unit = new ElidingLabel(QString::fromStdString(item.unit));
    unit->setObjectName(QStringLiteral("lineUnit"));
    QColor fill = ThemeStyle::color(unitColour);
    fill.setAlphaF(0.12f);
    setWidgetStyleSheet(unit, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px;"
                                             " font-size: 10px; font-weight: 700; }")
                                  .arg(ThemeStyle::cssColor(unitColour), fill.name(QColor::HexArgb)));
    unit->ensurePolished();
    unit->setMaximumWidth(unit->sizeHint().width());
    skuRow->addWidget(unit, 1);
  }
  text->addLayout(skuRow);
  text->addWidget(elidedLabel(QString::fromStdString(money.format(item.unitPrice()) + " per " + item.unit),
                              theme.textTheme.bodySmall, 400, theme.colors.secondary, QStringLiteral("linePrice")));
  row->addLayout(text, 1);
  row->addSpacing(8);

  minus_ = new QToolButton;
  minus_->setText(QStringLiteral("−"));
  minus_->setObjectName(QStringLiteral("lineMinus"));
  plus_ = new QToolButton;
  plus_->setText(QStringLiteral("+"));
  plus_->setObjectName(QStringLiteral("linePlus"));
  quantity_ = PosDialogParts::plainLabel(QString::number(static_cast<long long>(std::trunc(item.quantity))),
                                         theme.textTheme.bodyMedium, 700, theme.colors.onSurface);
  quantity_->setObjectName(QStringLiteral("lineQuantity"));
  quantity_->setAlignment(Qt::AlignCenter);
  quantity_->setMinimumWidth(28);
  quantity_->installEventFilter(this);
  row->addWidget(minus_);
  row->addSpacing(2);
  row->addWidget(quantity_);
  row->addSpacing(2);
  row->addWidget(plus_);
  row->addSpacing(16);
  // A figure is read whole: a total too wide for its slot is set smaller rather than cut.
  ElidingLabel* total = elidedLabel(QString::fromStdString(money.format(item.total())), theme.textTheme.bodyMedium, 700,
                                    theme.colors.onSurface, QStringLiteral("lineTotal"));
  total->setFixedWidth(75);
  // A fixed slot: the row's other parts share what is left, never the slot's 75 px.
  total->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  total->setShrinkToFit(true);
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(total);
  outer->addLayout(row);

  const double quantity = item.quantity;
  connect(minus_, &QToolButton::clicked, this, [this, quantity] { emit quantityRequested(quantity - 1); });
  connect(plus_, &QToolButton::clicked, this, [this, quantity] { emit quantityRequested(quantity + 1); });

  if (manual) {
    QString picks;
    for (const BatchSelection& pick : *item.selectedBatches) {
      if (!picks.isEmpty()) picks += QStringLiteral("   ");
      picks += (pick.batchNumber.empty() ? QStringLiteral("Batch") : QString::fromStdString(pick.batchNumber)) +
               QStringLiteral(" (") + QString::fromStdString(fixedDoubleText(pick.quantity, 0)) + QStringLiteral(")");
    }
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("pickPanel"));
    QColor tint = ThemeStyle::color(theme.colors.primary);
    tint.setAlphaF(0.06f);
    setWidgetStyleSheet(
        panel, QStringLiteral("#pickPanel { background: %1; border-radius: 8px; }").arg(tint.name(QColor::HexArgb)));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(PosDialogParts::plainLabel(
        QString::number(item.selectedBatches->size()) + QStringLiteral(" batch(es) selected:"),
        theme.textTheme.bodySmall, 600, theme.colors.primary));
    auto* pickLabel = PosDialogParts::plainLabel(picks, theme.textTheme.bodySmall, 400, theme.colors.onSurface);
    pickLabel->setWordWrap(true);
    panelLayout->addWidget(pickLabel);
    outer->addWidget(panel);
  }
}

void CartLineRow::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (chip_ == nullptr) return;
  // The badge says "Manual" while the name is shown whole beside it; when the two do not fit, the
  // name keeps the room and the badge keeps its hand, the word in its tool tip.
  const int room = name_->width() + chip_->width();
  const int nameWhole = name_->fontMetrics().horizontalAdvance(name_->fullText()) + name_->contentsMargins().left() +
                        name_->contentsMargins().right();
  const bool word = room >= nameWhole + chipWordWidth_;
  const QString shown = word ? chipWord_ : chipWord_.left(chipWord_.indexOf(QLatin1Char(' ')));
  if (chip_->text() != shown) {
    chip_->setText(shown);
    chip_->setToolTip(word ? QString() : chipWord_.mid(chipWord_.indexOf(QLatin1Char(' ')) + 1));
  }
}

bool CartLineRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == quantity_ && event->type() == QEvent::MouseButtonDblClick) {
    emit quantityDialogRequested();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace quellix::app
