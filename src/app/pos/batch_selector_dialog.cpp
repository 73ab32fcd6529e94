#include "app/pos/batch_selector_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/screens/pos/pos_money.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/number_text.h"

namespace quellix::app {

namespace {

QString two(double value) { return QString::fromStdString(fixedDoubleText(value, 2)); }

QLabel* iconLabel(const QString& icon, Argb colour, int size) {
  auto* label = new QLabel;
  label->setPixmap(appIconPixmap(icon, ThemeStyle::color(colour), size));
  label->setFixedSize(size, size);
  return label;
}

// A line of a batch card with its icon in front.
QWidget* iconLine(const QString& icon, QLabel* text, Argb colour) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(iconLabel(icon, colour, 14), 0, Qt::AlignVCenter);
  row->addWidget(text, 1);
  return line;
}

}  // namespace

BatchSelectorDialog::BatchSelectorDialog(ProviderContainer& container, const ThemeData& theme, Product product,
                                         BatchChoice::Options options, QWidget* parent)
    : QFrame(parent), container_(container), theme_(theme), product_(std::move(product)), choice_(std::move(options)) {
  setObjectName(QStringLiteral("batchSelector"));
  setFixedWidth(600);
  setMaximumHeight(700);
  setWidgetStyleSheet(this, QStringLiteral("#batchSelector { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  const bool single = choice_.options().mode == BatchChoice::Mode::singleBatch;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(iconLabel(QStringLiteral("package"), theme.colors.primary, 28), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->addWidget(PosDialogParts::plainLabel(single ? QStringLiteral("Select a Batch") : QStringLiteral("Select Batches"),
                                               theme.textTheme.titleLarge, 700, theme.colors.onSurface));
  if (!single) {
    const QString subtitle = choice_.options().mode == BatchChoice::Mode::openQuantity
                                 ? QStringLiteral("Select required quantity")
                                 : QStringLiteral("Total Needed: ") + two(choice_.options().requiredQuantity);
    titles->addWidget(PosDialogParts::plainLabel(subtitle, theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant));
  }
  header->addLayout(titles, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("batchClose"));
  close->setAutoRaise(true);
  close->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  close->setIconSize(QSize(22, 22));
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The cards lie on the dialog's own surface: neither the viewport nor the list paints a ground.
  scroll->setObjectName(QStringLiteral("batchList"));
  setWidgetStyleSheet(scroll, QStringLiteral("#batchList { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* listHost = new QWidget;
  list_ = new QVBoxLayout(listHost);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(10);
  scroll->setWidget(listHost);
  listHost->setAutoFillBackground(false);  // setWidget turns it on
  scroll->setMinimumHeight(260);
  layout->addWidget(scroll, 1);

  if (!single) {
    refusal_ = PosDialogParts::plainLabel({}, theme.textTheme.bodySmall, 400, theme.colors.error);
    refusal_->hide();
    layout->addWidget(refusal_);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusIcon_ = new QLabel;
    statusIcon_->setFixedSize(18, 18);
    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    statusRow->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    statusRow->addWidget(status_, 1);
    layout->addLayout(statusRow);
    auto* footer = new QHBoxLayout;
    autoFill_ = PosDialogParts::textButton(theme, QStringLiteral("Auto-Fill FIFO"));
    QPushButton* clear = PosDialogParts::textButton(theme, QStringLiteral("Clear All"));
    QPushButton* cancel = PosDialogParts::textButton(theme, QStringLiteral("Cancel"));
    apply_ = PosDialogParts::primaryButton(theme, QStringLiteral("Apply"));
    footer->addWidget(autoFill_);
    footer->addWidget(clear);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addWidget(apply_);
    layout->addLayout(footer);
    connect(autoFill_, &QPushButton::clicked, this, [this] {
      if (!batches_) return;
      choice_.autoFill(*batches_);
      fillFields();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      choice_.clear();
      fillFields();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(apply_, &QPushButton::clicked, this, [this] {
      if (batches_ && choice_.isValid()) finish(choice_.apply(*batches_));
    });
  }

  const auto family = availableBatchesProvider(product_.id);
  subscription_ = container_.listen(family, [this](const AsyncValue<std::vector<StockEntry>>& value) { showBatches(value); });
  showBatches(container_.read(family));
}

QLineEdit* BatchSelectorDialog::quantityField(int64_t stockEntryId) const {
  const auto it = fields_.find(stockEntryId);
  return it == fields_.end() ? nullptr : it->second;
}

QWidget* BatchSelectorDialog::card(int64_t stockEntryId) const {
  const auto it = cards_.find(stockEntryId);
  return it == cards_.end() ? nullptr : it->second;
}

void BatchSelectorDialog::showBatches(const AsyncValue<std::vector<StockEntry>>& value) {
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  fields_.clear();
  cards_.clear();
  const std::vector<StockEntry>* batches = value.valueOrNull();
  if (value.hasError()) {
    batches_.reset();
    list_->addWidget(PosDialogParts::plainLabel(PosDialogParts::errorText(value.error()),
                                                theme_.textTheme.bodyMedium, 400, theme_.colors.error));
  } else if (batches == nullptr) {
    batches_.reset();
    list_->addWidget(PosDialogParts::plainLabel(QStringLiteral("Loading…"), theme_.textTheme.bodyMedium, 400,
                                                theme_.colors.onSurfaceVariant));
  } else if (batches->empty()) {
    batches_ = *batches;
    auto* picture = iconLabel(QStringLiteral("package"), withOpacity(theme_.colors.onSurfaceVariant, 0.4), 64);
    list_->addWidget(picture, 0, Qt::AlignHCenter);
    auto* empty = PosDialogParts::plainLabel(QStringLiteral("No batches available"), theme_.textTheme.bodyLarge, 400,
                                             theme_.colors.onSurfaceVariant);
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(empty);
  } else {
    batches_ = *batches;
    const std::map<int64_t, double> reserved = choice_.effectiveReserved(*batches);
    for (size_t i = 0; i < batches->size(); ++i) list_->addWidget(buildCard((*batches)[i], i == 0, reserved));
  }
  list_->addStretch(1);
  refreshFooter();
}

QWidget* BatchSelectorDialog::buildCard(const StockEntry& batch, bool first, const std::map<int64_t, double>& reserved) {
  const bool single = choice_.options().mode == BatchChoice::Mode::singleBatch;
  const double available = BatchChoice::available(batch, reserved);
  const DateTime now = container_.read(localStorageServiceProvider)->clock().now();
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(3);
  auto* titleRow = new QHBoxLayout;
  const QString number = batch.batchNumber ? QString::fromStdString(*batch.batchNumber)
                                           : QStringLiteral("Batch #") + QString::number(batch.id);
  titleRow->addWidget(PosDialogParts::plainLabel(number, theme_.textTheme.titleSmall, 700, theme_.colors.onSurface));
  if (first) {
    auto* badge = PosDialogParts::plainLabel(QStringLiteral("Recommended"), theme_.textTheme.labelSmall, 700,
                                             theme_.customColors.success);
    titleRow->addWidget(badge);
  }
  titleRow->addStretch(1);
  lines->addLayout(titleRow);
  if (batch.expiryDate) {
    const auto dates = container_.read(orgDateFormattersProvider);
    const bool expired = BatchChoice::isExpired(batch, now);
    const bool near = BatchChoice::isNearExpiry(batch, now);
    const Argb colour = expired ? theme_.colors.error : near ? theme_.customColors.warning : theme_.colors.onSurfaceVariant;
    lines->addWidget(iconLine(QStringLiteral("calendar"),
                              PosDialogParts::plainLabel(QStringLiteral("Expiry: ") +
                                                             QString::fromStdString(dates->formatDate(*batch.expiryDate, "yyyy-MM-dd")),
                                                         theme_.textTheme.bodySmall, near ? 700 : 400, colour),
                              colour));
  }
  const MoneyFormat money = posMoneyFormat(container_.read(currencyProvider));
  lines->addWidget(iconLine(QStringLiteral("coins"),
                            PosDialogParts::plainLabel(QStringLiteral("Cost: ") + QString::fromStdString(money.format(batch.unitCost)),
                                                       theme_.textTheme.bodySmall, 400, theme_.colors.onSurfaceVariant),
                            theme_.colors.onSurfaceVariant));
  lines->addWidget(PosDialogParts::plainLabel(QStringLiteral("Available: ") + two(available) + QStringLiteral(" units"),
                                              theme_.textTheme.bodyMedium, 700,
                                              available <= 0 ? theme_.colors.error : theme_.colors.onSurface));
  if (batch.remainingQuantity != available) {
    lines->addWidget(PosDialogParts::plainLabel(
        QStringLiteral("(Reserved: ") + two(batch.remainingQuantity - available) + QStringLiteral(")"),
        theme_.textTheme.labelSmall, 400, theme_.colors.error));
  }
  row->addLayout(lines, 1);
  if (!single) {
    auto* field = new QLineEdit(QString::fromStdString(choice_.fieldText(batch.id)));
    field->setPlaceholderText(QStringLiteral("0"));
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(110);
    field->setEnabled(available > 0);
    connect(field, &QLineEdit::textEdited, this, [this, id = batch.id](const QString& text) {
      const std::optional<std::string> refusal = choice_.setQuantityText(id, text.toStdString());
      refusal_->setText(refusal ? QString::fromStdString(*refusal) : QString());
      refusal_->setVisible(refusal.has_value());
      refreshFooter();
    });
    fields_[batch.id] = field;
    row->addWidget(field, 0, Qt::AlignVCenter);
  }
  QuellCard::Options options;
  options.padding = QMargins(14, 12, 14, 12);
  if (first) options.border = QuellCard::Border{2, theme_.customColors.success};
  if (single && available > 0) {
    options.onTap = [this, batch, reserved] {
      if (std::optional<BatchSelection> pick = choice_.pickSingle(batch, reserved)) {
        finish(std::vector<BatchSelection>{*pick});
      }
    };
  }
  auto* card = new QuellCard(theme_, content, options);
  card->setObjectName(QStringLiteral("batchCard"));
  if (available <= 0) content->setEnabled(false);  // the card reads as dimmed
  cards_[batch.id] = card;
  return card;
}

void BatchSelectorDialog::fillFields() {
  refusal_->hide();
  for (const auto& [id, field] : fields_) field->setText(QString::fromStdString(choice_.fieldText(id)));
  refreshFooter();
}

void BatchSelectorDialog::refreshFooter() {
  if (!status_) return;
  const bool valid = choice_.isValid();
  QString text = QStringLiteral("Selected: ") + two(choice_.totalSelected());
  if (choice_.options().mode == BatchChoice::Mode::exact) text += QStringLiteral(" / ") + two(choice_.options().requiredQuantity);
  const Argb colour = valid ? theme_.customColors.success : theme_.colors.error;
  status_->setText(text);
  statusIcon_->setPixmap(appIconPixmap(valid ? QStringLiteral("circle-check") : QStringLiteral("circle-alert"),
                                       ThemeStyle::color(colour), 18));
  QuellBaseDialog::styleText(status_, theme_.textTheme.bodyMedium, 700, colour);
  apply_->setEnabled(valid && batches_.has_value());
}

void BatchSelectorDialog::finish(std::optional<std::vector<BatchSelection>> result) {
  result_ = std::move(result);
  emit finished();
}

QuellDialogOverlay* BatchSelectorDialog::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                              const Product& product, BatchChoice::Options options,
                                              std::function<void(std::optional<std::vector<BatchSelection>>)> done) {
  auto* dialog = new BatchSelectorDialog(container, theme, product, std::move(options));
  QPointer<BatchSelectorDialog> guard(dialog);
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, [guard, done = std::move(done)](std::optional<QVariant>) {
    if (done) done(guard ? guard->result() : std::nullopt);
  });
  if (!overlay) {
    delete dialog;
    return nullptr;
  }
  QObject::connect(dialog, &BatchSelectorDialog::finished, overlay, [overlay] { overlay->finish(std::nullopt); });
  return overlay;
}

}  // namespace quellix::app
