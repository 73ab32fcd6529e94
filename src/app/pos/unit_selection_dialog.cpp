/*
 * Builds one radio button with a price line for each unit choice and shows them in a dialog with
 * Cancel and Add to Cart. Clicks on the choices only update selectedUnit_; the add button reads it
 * and finishes the overlay with it, and the overlay's callback turns that answer into the unit
 * name for the caller.
 */
#include "app/pos/unit_selection_dialog.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/pos/pos_dialog_parts.h"

namespace quellix::app {

UnitSelectionDialog::UnitSelectionDialog(const ThemeData& theme, const Product& product, double available,
                                         const OrgMoneyFormatters& money, QWidget* parent)
    : QWidget(parent), choices_(UnitChoice::forProduct(product, available)), selectedUnit_(product.unit) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* group = new QButtonGroup(this);
  for (const UnitChoice& choice : choices_) {
    auto* button = new QRadioButton(QString::fromStdString(choice.unit));
    button->setObjectName(QStringLiteral("unitChoice"));
    button->setEnabled(choice.enabled);
    // The unit name alone could match twice if the secondary choice bears the same name, so only
    // the primary one starts checked. The handler is connected further down and misses this
    // change, but selectedUnit_ already holds the product's unit.
    button->setChecked(choice.unit == selectedUnit_ && !choice.secondary);
    group->addButton(button);
    buttons_.push_back(button);
    auto* subtitle = PosDialogParts::plainLabel(
        QString::fromStdString(choice.subtitle(money.format(choice.unitPrice), product.unit)),
        theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant);
    subtitle->setEnabled(choice.enabled);
    subtitle->setContentsMargins(26, 0, 0, 6);
    layout->addWidget(button);
    layout->addWidget(subtitle);
    connect(button, &QRadioButton::toggled, this, [this, unit = choice.unit](bool on) {
      // A switch of choice also reports the button that went off; only the one that went on
      // counts.
      if (on) selectedUnit_ = unit;
    });
  }
}

QuellDialogOverlay* UnitSelectionDialog::open(QWidget* context, const ThemeData& theme, const Product& product,
                                              double available, const OrgMoneyFormatters& money,
                                              std::function<void(std::optional<std::string>)> done) {
  auto* body = new UnitSelectionDialog(theme, product, available, money);
  QPushButton* cancel = PosDialogParts::textButton(theme, QStringLiteral("Cancel"));
  QPushButton* add = PosDialogParts::primaryButton(theme, QStringLiteral("Add to Cart"));
  add->setObjectName(QStringLiteral("addToCart"));
  auto* frame = new QuellBaseDialog(QStringLiteral("Select Unit for ") + QString::fromStdString(product.name), body,
                                    {cancel, add}, theme);
  // Product names are free text; one that looks like markup must appear as it is written.
  frame->titleLabel()->setTextFormat(Qt::PlainText);
  if (QWidget* window = context ? context->window() : nullptr) frame->fitTo(window->width());
  QuellDialogOverlay* overlay = QuellDialog::custom(context, frame, [done = std::move(done)](std::optional<QVariant> answer) {
    if (!done) return;
    // An overlay finished without an answer, as Cancel does, reaches the caller as nullopt.
    if (answer) {
      done(answer->toString().toStdString());
    } else {
      done(std::nullopt);
    }
  });
  // With no overlay there is nothing to connect the buttons to, and the caller gets null.
  if (!overlay) return nullptr;
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  QObject::connect(add, &QPushButton::clicked, overlay, [overlay, body] {
    overlay->finish(QVariant(QString::fromStdString(body->selectedUnit())));
  });
  return overlay;
}

}  // namespace quellix::app
