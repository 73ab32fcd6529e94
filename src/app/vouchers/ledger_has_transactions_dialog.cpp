#include "app/vouchers/ledger_has_transactions_dialog.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

struct LinkedPostingRow {
  bool isDebit = false;
  QString number;
  QString detail;  // type • date
  QString amount;
};

class LinkedPostingModel : public QAbstractListModel {
 public:
  LinkedPostingModel(std::vector<LinkedPostingRow> rows, QObject* parent)
      : QAbstractListModel(parent), rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return rows_.at(static_cast<size_t>(index.row())).number;
  }
  const LinkedPostingRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }

 private:
  std::vector<LinkedPostingRow> rows_;
};

class LinkedPostingDelegate : public QStyledItemDelegate {
 public:
  LinkedPostingDelegate(const ThemeData& theme, const LinkedPostingModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {1, 56};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const LinkedPostingRow& row = model_.row(index.row());
    const QRect rect = option.rect;
    painter->save();
    if (index.row() > 0) {
      painter->setPen(QPen(Parts::colour(theme_.divider), 1));
      painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    }
    const Argb side = row.isDebit ? theme_.colors.primary : theme_.colors.error;
    const QColor fill = row.isDebit ? Parts::colour(theme_.colors.primaryContainer, 0.5)
                                    : Parts::colour(theme_.colors.error, 0.3 * 0.3);
    Parts::paintIconBadge(painter, QRect(rect.left() + 4, rect.center().y() - 16, 32, 32), fill,
                          row.isDebit ? QStringLiteral("arrow-down") : QStringLiteral("arrow-up"), Parts::colour(side),
                          16, 8);
    const QFont amountFont = Parts::font(theme_.textTheme.bodyMedium, 14, QFont::Bold);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(row.amount);
    const QRect amountBox(rect.right() - 4 - amountWidth, rect.top(), amountWidth, rect.height());
    Parts::paintText(painter, amountBox, row.amount, amountFont, Parts::colour(side), Qt::AlignRight | Qt::AlignVCenter);
    const int left = rect.left() + 48;
    const int width = std::max(0, amountBox.left() - 8 - left);
    Parts::paintText(painter, QRect(left, rect.top() + 8, width, 20), row.number,
                     Parts::font(theme_.textTheme.bodyMedium, 14, QFont::DemiBold), Parts::colour(theme_.colors.onSurface));
    Parts::paintText(painter, QRect(left, rect.top() + 28, width, 18), row.detail,
                     Parts::font(theme_.textTheme.bodySmall, 12, QFont::Normal),
                     Parts::colour(theme_.colors.onSurfaceVariant));
    painter->restore();
  }

 private:
  ThemeData theme_;
  const LinkedPostingModel& model_;
};

}  // namespace

LedgerHasTransactionsDialog::LedgerHasTransactionsDialog(const ScreenContext& context,
                                                         const LedgerHasTransactionsException& refusal, QWidget* parent)
    : QFrame(parent) {
  const ThemeData& theme = *context.theme;
  setObjectName(QStringLiteral("ledgerHasTransactionsDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(this,
                      QStringLiteral("QFrame#ledgerHasTransactionsDialog { background: %1; border-radius: 16px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.surface)));
  setMaximumSize(520, 600);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  auto* warning = new QLabel;
  warning->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(theme.customColors.warning), 24));
  header->addWidget(warning);
  header->addWidget(Parts::label(QStringLiteral("Cannot Delete Account"), theme.textTheme.titleLarge, QFont::Bold,
                                 theme.colors.onSurface),
                    1);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("closeRefusal"));
  close_->setAutoRaise(true);
  close_->setIconSize({20, 20});
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  close_->setCursor(Qt::PointingHandCursor);
  header->addWidget(close_);
  column->addLayout(header);

  message_ = Parts::label(Parts::text(refusal.message()), theme.textTheme.bodyMedium, QFont::Normal,
                          theme.colors.onSurface);
  message_->setWordWrap(true);
  column->addWidget(message_);

  auto* linked = new QHBoxLayout;
  linked->addWidget(Parts::label(QStringLiteral("Linked Transactions"), theme.textTheme.titleSmall, QFont::Bold,
                                 theme.colors.onSurface));
  count_ = Parts::label(QString::number(refusal.count()), theme.textTheme.labelSmall, QFont::Bold, theme.colors.error);
  count_->setObjectName(QStringLiteral("linkedCount"));
  setWidgetStyleSheet(
      count_, widgetStyleSheet(count_) + QStringLiteral(" background: %1; border-radius: 8px; padding: 2px 8px;")
                                             .arg(ThemeStyle::cssColor(withOpacity(theme.colors.error, 0.15))));
  linked->addWidget(count_);
  linked->addStretch();
  column->addLayout(linked);

  const auto money = context.container->read(orgMoneyFormattersProvider);
  const auto dates = context.container->read(orgDateFormattersProvider);
  std::vector<LinkedPostingRow> rows;
  for (const TransactionSummary& summary : refusal.transactions()) {
    rows.push_back({summary.isDebit, Parts::text(summary.voucherNumber),
                    Parts::text(summary.type + " • " + dates->formatDate(summary.date, "MMM dd, yyyy")),
                    Parts::text(money->format(summary.amount))});
  }
  auto* model = new LinkedPostingModel(std::move(rows), this);
  list_ = new TappableListView;
  list_->setObjectName(QStringLiteral("linkedTransactions"));
  list_->setModel(model);
  list_->setItemDelegate(new LinkedPostingDelegate(theme, *model, list_));
  list_->setFixedHeight(std::min(280, 56 * model->rowCount() + 2));
  column->addWidget(list_);

  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  column->addWidget(divider);

  auto* hint = new QFrame;
  hint->setObjectName(QStringLiteral("refusalHint"));
  setWidgetStyleSheet(hint, QStringLiteral("QFrame#refusalHint { background: %1; border-radius: 8px; }")
                                .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.08))));
  auto* hintRow = new QHBoxLayout(hint);
  hintRow->setContentsMargins(12, 10, 12, 10);
  // The bulb sign as the program's own icon: the emoji needs a colour font the desktop may lack.
  auto* bulb = new QLabel;
  bulb->setPixmap(appIconPixmap(QStringLiteral("lightbulb"), ThemeStyle::color(theme.customColors.warning), 20));
  bulb->setAlignment(Qt::AlignTop);
  hintRow->addWidget(bulb);
  auto* hintText = new QVBoxLayout;
  hintText->addWidget(Parts::label(QStringLiteral("What to do instead:"), theme.textTheme.bodyMedium, QFont::Bold,
                                   theme.colors.onSurface));
  auto* advice = Parts::label(QStringLiteral("You can rename this account if the name is incorrect, or void/delete the "
                                             "linked transactions before deleting this account."),
                              theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant);
  advice->setWordWrap(true);
  hintText->addWidget(advice);
  hintRow->addLayout(hintText, 1);
  column->addWidget(hint);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  understood_ = new QPushButton(QStringLiteral("Understood"));
  understood_->setObjectName(QStringLiteral("understood"));
  understood_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      understood_, QStringLiteral("QPushButton#understood { background: %1; color: %2; border: none;"
                                  " border-radius: 12px; padding: 12px 24px; font-weight: 600; }")
                       .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary)));
  actions->addWidget(understood_);
  column->addLayout(actions);
}

QuellDialogOverlay* LedgerHasTransactionsDialog::open(QWidget* context, const ScreenContext& screen,
                                                      const LedgerHasTransactionsException& refusal) {
  auto* dialog = new LedgerHasTransactionsDialog(screen, refusal);
  if (QWidget* window = context ? context->window() : nullptr) dialog->setFixedWidth(std::min(520, window->width() - 48));
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, {});
  if (!overlay) return nullptr;
  const QAbstractButton* closers[] = {dialog->understoodButton(), dialog->closeButton()};
  for (const QAbstractButton* button : closers) {
    QObject::connect(button, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  }
  return overlay;
}

}  // namespace quellix::app
