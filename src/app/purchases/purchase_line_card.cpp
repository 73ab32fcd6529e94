#include "app/purchases/purchase_line_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/searchable_dropdown.h"
#include "app/purchases/purchase_form_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/formatting/org_date_formatters.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

namespace {

QString lineText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PurchaseLineCard::PurchaseLineCard(const ThemeData& theme, const AppLocalizations& l10n,
                                   const std::vector<Product>& products, const PurchaseProductChoices& choices,
                                   const QString& currencySymbol, Handlers handlers, QWidget* parent)
    : QWidget(parent), l10n_(l10n), products_(products), choices_(choices), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("purchaseLine"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  auto* column = PurchaseFormParts::column(content, 12);
  QuellCard::Options cardOptions;
  cardOptions.border = QuellCard::Border{1, withOpacity(theme.divider, 0.3)};
  outer->addWidget(new QuellCard(theme, content, cardOptions));

  // Row 1: the product.
  column->addWidget(PurchaseFormParts::text(lineText(l10n.productNameLabel()), theme.textTheme.bodyMedium, 600,
                                            theme.colors.onSurface));
  auto* productRow = new QHBoxLayout;
  productRow->setSpacing(8);
  SearchableDropdown::Options pick;
  pick.lookup = [this](const QString& typed) { return choices_.find ? choices_.find(typed) : std::vector<int>{}; };
  pick.itemLabel = [this](int index) {
    return index >= 0 && static_cast<size_t>(index) < products_.size()
               ? QString::fromStdString(products_[static_cast<size_t>(index)].name)
               : QString();
  };
  pick.itemSubtitle = [this](int index) { return choices_.subtitle ? choices_.subtitle(index) : QString(); };
  pick.onChanged = [this](std::optional<int> index) {
    if (!showing_ && handlers_.productChosen) handlers_.productChosen(index);
  };
  pick.hint = lineText(l10n.searchProduct());
  auto* inventoryIcon = new QLabel;
  inventoryIcon->setPixmap(appIconPixmap(QStringLiteral("package"), ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  inventoryIcon->setContentsMargins(12, 0, 0, 0);
  pick.prefix = inventoryIcon;
  product_ = new SearchableDropdown(theme, std::move(pick));
  productRow->addWidget(product_, 1);
  remove_ = new QToolButton;
  remove_->setObjectName(QStringLiteral("removeLine"));
  remove_->setAutoRaise(true);
  remove_->setCursor(Qt::PointingHandCursor);
  remove_->setIcon(appIcon(QStringLiteral("trash-2"), ThemeStyle::color(theme.colors.error)));
  remove_->setToolTip(lineText(l10n.removeLine()));
  connect(remove_, &QToolButton::clicked, this, [this] {
    if (handlers_.removeRequested) handlers_.removeRequested();
  });
  productRow->addWidget(remove_, 0, Qt::AlignTop);
  column->addLayout(productRow);

  // Row 2: quantity (with its unit), unit cost, tax and the line's total, 2 : 3 : 2 : 2.
  auto report = [this](Field field) {
    return [this, field](const QString& text) {
      if (!showing_ && handlers_.edited) handlers_.edited(field, text.toStdString());
    };
  };
  auto* units = new QWidget;
  auto* unitsRow = new QHBoxLayout(units);
  unitsRow->setContentsMargins(0, 0, 0, 0);
  unitSelector_ = new QComboBox;
  unitSelector_->setObjectName(QStringLiteral("unitSelector"));
  // Inside the quantity field: a flat selector set off by a rule, leaving the digits the room.
  setWidgetStyleSheet(unitSelector_,
                      QStringLiteral("QComboBox#unitSelector { background: transparent; color: %1; border: none;"
                                     " border-left: 1px solid %2; border-radius: 0; padding: 2px 22px 2px 8px; }"
                                     " QComboBox#unitSelector::drop-down { width: 20px; }"
                                     " QComboBox#unitSelector QAbstractItemView { background: %3; color: %1; }")
                          .arg(ThemeStyle::cssColor(theme.colors.onSurface),
                               ThemeStyle::cssColor(withOpacity(theme.colors.onSurfaceVariant, 0.4)),
                               ThemeStyle::cssColor(theme.colors.surface)));
  unitsRow->addWidget(unitSelector_);
  unitSuffix_ = PurchaseFormParts::affix(theme, {});
  unitsRow->addWidget(unitSuffix_);
  connect(unitSelector_, &QComboBox::activated, this, [this](int index) {
    if (!showing_ && handlers_.unitChosen) handlers_.unitChosen(unitSelector_->itemText(index).toStdString());
  });
  auto* numbers = new QHBoxLayout;
  numbers->setSpacing(12);
  quantity_ = PurchaseFormParts::amountField(theme, lineText(l10n.quantity()), {}, nullptr, units, report(Field::quantity));
  quantity_->setObjectName(QStringLiteral("quantityField"));
  unitCost_ = PurchaseFormParts::amountField(theme, lineText(l10n.unitCost()), {},
                                             PurchaseFormParts::affix(theme, currencySymbol), nullptr,
                                             report(Field::unitCost));
  unitCost_->setObjectName(QStringLiteral("unitCostField"));
  tax_ = PurchaseFormParts::amountField(theme, lineText(l10n.taxPercent()), QStringLiteral("0"), nullptr,
                                        PurchaseFormParts::affix(theme, QStringLiteral("%")), report(Field::taxRate));
  tax_->setObjectName(QStringLiteral("taxField"));
  for (CustomTextField* field : {quantity_, unitCost_, tax_}) PurchaseFormParts::compactNumberField(field, theme);
  auto* totalBox = new QWidget;
  auto* totalColumn = PurchaseFormParts::column(totalBox, 8);
  totalColumn->addWidget(PurchaseFormParts::text(lineText(l10n.total()), theme.textTheme.bodyMedium, 600,
                                                 theme.colors.onSurface));
  total_ = new ElidingLabel;
  total_->setObjectName(QStringLiteral("lineTotal"));
  applyKitText(total_, theme.textTheme.titleMedium, 700, theme.colors.primary);
  total_->setMinimumHeight(38);
  totalColumn->addWidget(total_);
  totalColumn->addStretch(1);
  numbers->addWidget(quantity_, 2);
  numbers->addWidget(unitCost_, 3);
  numbers->addWidget(tax_, 2);
  numbers->addWidget(totalBox, 2);
  column->addLayout(numbers);

  // Row 3: batch and dates, for perishable goods only.
  perishable_ = new QWidget;
  auto* batchRow = new QHBoxLayout(perishable_);
  batchRow->setContentsMargins(0, 0, 0, 0);
  batchRow->setSpacing(12);
  CustomTextField::Options batchOptions;
  batchOptions.label = lineText(l10n.batchLot());
  batchOptions.hint = QStringLiteral("BATCH-001");
  batchOptions.dense = true;
  batchOptions.onChanged = report(Field::batch);
  batch_ = new CustomTextField(theme, std::move(batchOptions));
  batch_->setObjectName(QStringLiteral("batchField"));
  batchRow->addWidget(batch_, 1);
  auto dateColumn = [&](const QString& label, QPushButton*& button, DateField field) {
    auto* box = new QWidget;
    auto* v = PurchaseFormParts::column(box, 8);
    v->addWidget(PurchaseFormParts::fieldLabel(theme, label));
    button = PurchaseFormParts::dateButton(theme);
    connect(button, &QPushButton::clicked, this, [this, field] {
      if (handlers_.dateRequested) handlers_.dateRequested(field);
    });
    v->addWidget(button);
    batchRow->addWidget(box, 1);
  };
  dateColumn(lineText(l10n.manufacturingDate()), manufacturing_, DateField::manufacturing);
  dateColumn(lineText(l10n.expiryDate()), expiry_, DateField::expiry);
  manufacturing_->setObjectName(QStringLiteral("manufacturingDate"));
  expiry_->setObjectName(QStringLiteral("expiryDate"));
  column->addWidget(perishable_);
}

void PurchaseLineCard::showLine(const PurchaseLineEntry& line, bool removable, const QString& totalText,
                            const OrgDateFormatters& dates) {
  showing_ = true;
  std::optional<int> chosen;
  if (line.product) {
    for (size_t i = 0; i < products_.size(); ++i) {
      if (products_[i].id == line.product->id) chosen = static_cast<int>(i);
    }
  }
  if (product_->value() != chosen) product_->setValue(chosen);
  remove_->setVisible(removable);

  const Product* product = line.product ? &*line.product : nullptr;
  const bool twoUnits = product && product->secondaryUnit;
  unitSelector_->setVisible(twoUnits);
  unitSuffix_->setVisible(!twoUnits);
  if (twoUnits) {
    const QStringList wanted{QString::fromStdString(product->unit), QString::fromStdString(*product->secondaryUnit)};
    QStringList shown;
    for (int i = 0; i < unitSelector_->count(); ++i) shown << unitSelector_->itemText(i);
    if (shown != wanted) {
      unitSelector_->clear();
      unitSelector_->addItems(wanted);
    }
    unitSelector_->setCurrentText(QString::fromStdString(line.unit.value_or(product->unit)));
  } else {
    unitSuffix_->setText(product ? QString::fromStdString(product->unit) : QString());
  }

  PurchaseFormParts::showText(quantity_, line.quantityText);
  PurchaseFormParts::showText(unitCost_, line.unitCostText);
  PurchaseFormParts::showText(tax_, line.taxRateText);
  total_->setFullText(totalText);

  perishable_->setVisible(product && product->isPerishable);
  PurchaseFormParts::showText(batch_, line.batchText);
  auto dateText = [&](const std::optional<DateTime>& date) {
    return date ? QString::fromStdString(dates.formatDate(*date, "dd MMM yyyy")) : lineText(l10n_.selectLabel());
  };
  manufacturing_->setText(dateText(line.manufacturingDate));
  expiry_->setText(dateText(line.expiryDate));
  showing_ = false;
}

}  // namespace quellix::app
