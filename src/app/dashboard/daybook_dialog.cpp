#include "app/dashboard/daybook_dialog.h"

#include <QFrame>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/activity_row_delegate.h"
#include "app/dashboard/activity_rows.h"
#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/journal_entry_rows.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

QFrame* daybookDivider(const ThemeData& theme) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

}  // namespace

DaybookDialog::DaybookDialog(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                             TransactionCategory category,
                             std::vector<JournalEntry> entries, const QString& title, double total, QWidget* parent)
    : RoundedPanel(theme.colors.surface, 16, parent) {
  setObjectName(QStringLiteral("daybookDialog"));
  setMaximumSize(500, 600);
  setMinimumWidth(360);
  const bool sale = category == TransactionCategory::sale;
  const std::shared_ptr<const OrgMoneyFormatters> money = container.read(orgMoneyFormattersProvider);
  const std::shared_ptr<const OrgDateFormatters> dates = container.read(orgDateFormattersProvider);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QVBoxLayout;
  header->setContentsMargins(20, 20, 20, 20);
  header->setSpacing(8);
  auto* titleRow = new QHBoxLayout;
  title_ = new QLabel(title);
  title_->setTextFormat(Qt::PlainText);
  applyKitText(title_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  titleRow->addWidget(title_, 1);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("daybookClose"));
  close_->setAutoRaise(true);
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurface)));
  connect(close_, &QToolButton::clicked, this, [this] { QuellDialog::close(this); });
  titleRow->addWidget(close_);
  header->addLayout(titleRow);
  total_ = new QLabel(QString::fromStdString(money->format(total)));
  applyKitText(total_, theme.textTheme.headlineSmall, 700, theme.colors.primary);
  header->addWidget(total_);
  column->addLayout(header);
  column->addWidget(daybookDivider(theme));

  const std::vector<JournalEntry> sorted = newestFirst(std::move(entries));
  if (sorted.empty()) {
    QuellEmptyState::Options options;
    options.variant = QuellEmptyState::Variant::compact;
    options.icon = appIcon(sale ? QStringLiteral("banknote") : QStringLiteral("wallet"),
                           ThemeStyle::color(sale ? theme.colors.primary : theme.colors.error));
    empty_ = new QuellEmptyState(theme, catalogueText(l10n.noTransactionsToday()),
                                 QStringLiteral("There are no activities recorded for this category today."), options);
    column->addWidget(empty_, 1);
  } else {
    model_ = new ActivityListModel(this);
    model_->setRows(activityRows(sorted, *dates, *money, {.datePattern = "jm", .daybookTitles = true}));
    ActivityRowDelegate::Look look;
    look.icon = sale ? QStringLiteral("monitor-smartphone") : QStringLiteral("wallet");
    look.iconColour = sale ? theme.colors.primary : theme.colors.error;
    look.iconSize = 20;
    look.circle = 40;
    look.titleSize = 14;
    look.titleWeight = 600;
    look.titleLines = 2;
    look.dividers = true;
    list_ = ActivityRowDelegate::makeView(theme, look, model_, this);
    list_->setObjectName(QStringLiteral("daybookList"));
    list_->setContentsMargins(16, 16, 16, 16);
    list_->setSpacing(0);
    // The dialog grows with its rows up to its 600-px height; the list scrolls beyond.
    int rowsHeight = 0;
    for (int row = 0; row < model_->rowCount() && rowsHeight < 600; ++row) rowsHeight += list_->sizeHintForRow(row);
    list_->setMinimumHeight(std::min(rowsHeight + 4, 420));
    auto* holder = new QVBoxLayout;
    holder->setContentsMargins(16, 8, 16, 16);
    holder->addWidget(list_);
    column->addLayout(holder, 1);
  }
}

QuellDialogOverlay* DaybookDialog::show(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                        const AppLocalizations& l10n,
                                        TransactionCategory category, std::vector<JournalEntry> entries,
                                        const QString& title, double total) {
  auto* dialog = new DaybookDialog(container, theme, l10n, category, std::move(entries), title, total);
  dialog->resize(500, 600);
  return QuellDialog::custom(context, dialog, {});
}

}  // namespace quellix::app
