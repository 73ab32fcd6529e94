/*
 * Builds the form for correcting a product's stock up or down and keeps its parts in step with
 * form_, which holds the state. buildBody() lays out fixed fields and empty holders, and the
 * refresh methods fill each holder from the form. An edit updates the form first and then
 * refreshes just the parts that depend on it; a change of direction affects so much that the whole
 * body is rebuilt. Text buffers are rewritten from the form wherever it may have changed the text
 * itself.
 */
#include "app/inventory/stock_adjustment_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_card.h"
#include "app/kit/text_buffer.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

namespace {

// AdjustmentReason::other leaves the switch and gets the ellipsis, as would a value the switch
// does not list. Without a default case, compilers can warn when a new reason has no icon.
QString adjustmentReasonIcon(AdjustmentReason reason) {
  switch (reason) {
    case AdjustmentReason::damage:
      return QStringLiteral("triangle-alert");
    case AdjustmentReason::theft:
      return QStringLiteral("lock-open");
    case AdjustmentReason::wastage:
      return QStringLiteral("trash-2");
    case AdjustmentReason::found:
      return QStringLiteral("search");
    case AdjustmentReason::correction:
      return QStringLiteral("square-pen");
    case AdjustmentReason::other:
      break;
  }
  return QStringLiteral("ellipsis");
}

QString adjustmentDirectionIcon(bool increase) {
  return increase ? QStringLiteral("trending-up") : QStringLiteral("trending-down");
}

}  // namespace

// The buffers are children of the screen, so they outlast the text fields that each rebuild
// replaces. load() comes last, once the form and both buffers exist.
StockAdjustmentScreen::StockAdjustmentScreen(const ScreenContext& context, QWidget* parent)
    : StockFormPage(context, parent),
      form_(*context.container, *context.l10n),
      quantity_(new TextBuffer(this)),
      notes_(new TextBuffer(this)) {
  setObjectName(QStringLiteral("StockAdjustmentScreen"));
  load();
}

QString StockAdjustmentScreen::saveLabel() const { return text(form_.l10n().saveAdjustment()); }

// Used by the direction cards and by the summary, so a direction has the same colour in both
// places.
Argb StockAdjustmentScreen::directionColour(bool increase) const {
  return increase ? theme_.customColors.success : theme_.colors.error;
}

void StockAdjustmentScreen::setDirection(bool increase) {
  // shownIncrease_ is left alone here: until the rebuild has made both cards it must still name
  // the old direction, or they would have nothing to animate from.
  form_.setIncrease(increase);
  // The product list, the reasons and the batch card all follow the direction.
  rebuild();
}

// Builds one of the two cards. Going from decrease to increase, shownIncrease_ is still false
// while the form says true: the increase card starts plain and gains its tint and 2-px border, and
// the decrease card does the reverse. On the first build shownIncrease_ is empty, so the former
// and the new look are equal and nothing moves.
QWidget* StockAdjustmentScreen::directionCard(bool increase) {
  const bool selected = form_.increase() == increase;
  // The cards are built again with the form; a card whose selection just changed starts from its
  // former look and moves to the new one.
  const bool wasSelected = shownIncrease_.value_or(form_.increase()) == increase;
  const Argb colour = directionColour(increase);
  const Argb grey = withOpacity(theme_.colors.onSurface, 0.6);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* icon = iconLabel(adjustmentDirectionIcon(increase), selected ? colour : grey, 28);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  // The style is copied so that the smaller size applies to this title and not to the theme.
  TextStyle titleStyle = theme_.textTheme.bodyMedium;
  titleStyle.size = 13;
  QLabel* title = label(increase ? QStringLiteral("Increase Stock") : QStringLiteral("Decrease Stock"), titleStyle,
                        selected ? 700 : 500, selected ? colour : theme_.colors.onSurface);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  TextStyle subtitleStyle = theme_.textTheme.bodySmall;
  subtitleStyle.size = 11;
  QLabel* subtitle = label(increase ? QStringLiteral("Found, correction") : QStringLiteral("Damage, theft, wastage"),
                           subtitleStyle, std::nullopt, grey);
  subtitle->setAlignment(Qt::AlignCenter);
  column->addWidget(subtitle);
  // Both looks come from the same two functions, so the start and end of the animation cannot
  // drift apart. Within this method the name fill means this lambda and hides the page's fill()
  // for holders.
  const auto fill = [&](bool on) { return on ? withOpacity(colour, 0.08) : theme_.colors.surface; };
  const auto border = [&](bool on) {
    return on ? QuellCard::Border{2, colour} : QuellCard::Border{1, withOpacity(theme_.colors.onSurface, 0.3)};
  };
  QuellCard::Options options;
  // The direction is captured by value because the tap comes long after this method has returned.
  options.onTap = [this, increase] { setDirection(increase); };
  options.colour = fill(wasSelected);
  options.border = border(wasSelected);
  auto* card = new QuellCard(theme_, content, options);
  card->setObjectName(increase ? QStringLiteral("increaseStock") : QStringLiteral("decreaseStock"));
  if (wasSelected != selected) card->animateLook(fill(selected), border(selected), kDirectionSwitchMs);
  return card;
}

// Creates the parts in the order they appear, with empty holders where content varies, and fills
// those holders at the end. By then every holder and the unit label exist, so the refresh methods
// find what they need.
void StockAdjustmentScreen::buildBody(QVBoxLayout* column) {
  auto* directions = new QWidget;
  auto* directionColumn = new QVBoxLayout(directions);
  directionColumn->setContentsMargins(0, 0, 0, 0);
  directionColumn->setSpacing(12);
  directionColumn->addWidget(
      label(QStringLiteral("Adjustment Type"), theme_.textTheme.titleSmall, 700, theme_.colors.onSurface));
  auto* directionRow = new QHBoxLayout;
  directionRow->setSpacing(12);
  directionRow->addWidget(directionCard(false), 1);
  directionRow->addWidget(directionCard(true), 1);
  // Recorded only after both cards are built, since each compares itself with the direction shown
  // before.
  shownIncrease_ = form_.increase();
  directionColumn->addLayout(directionRow);
  column->addWidget(new QuellCard(theme_, directions));

  column->addWidget(caption(QStringLiteral("Product")));
  // The field reports an int index, or nothing when no product is chosen; the form takes the same
  // answer as an optional size_t.
  column->addWidget(productField(
      QStringLiteral("Search product..."), form_.selectedProductOption(), [this](std::optional<int> index) {
        form_.chooseProduct(index ? std::optional<std::size_t>(static_cast<std::size_t>(*index)) : std::nullopt);
        productChanged();
      }));
  productHolder_ = holder();
  column->addWidget(productHolder_);
  reasonHolder_ = holder();
  column->addWidget(reasonHolder_);
  batchHolder_ = holder();
  column->addWidget(batchHolder_);

  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  auto* quantityColumn = new QVBoxLayout;
  quantityColumn->setSpacing(8);
  quantityColumn->addWidget(caption(QStringLiteral("Quantity")));
  // Kept as a member so that refreshProduct() can change the unit in place without rebuilding the
  // quantity field.
  unitSuffix_ = label(text(form_.quantitySuffix()), theme_.textTheme.bodyMedium, 600, theme_.colors.secondary);
  unitSuffix_->setWordWrap(false);
  CustomTextField* quantity = numberField(
      quantity_, QStringLiteral("0"), iconLabel(QStringLiteral("calculator"), theme_.colors.primary, 18), unitSuffix_,
      fieldCheck([this](std::string_view typed) { return form_.quantityError(typed); }), [this](const QString& typed) {
        // The form takes the new quantity before anything is redrawn, because the batch card and
        // the summary read from it. It may answer with a message, which is shown at once.
        if (const std::optional<StockFormToast> toast = form_.editQuantity(typed.toStdString())) showToast(*toast);
        refreshBatches();
        refreshSummary();
      });
  quantity->setObjectName(QStringLiteral("adjustmentQuantity"));
  quantityColumn->addWidget(quantity);
  row->addLayout(quantityColumn, 1);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->setSpacing(8);
  dateColumn->addWidget(caption(QStringLiteral("Date")));
  dateHolder_ = holder();
  dateColumn->addWidget(dateHolder_);
  // Keeps the date button at the top when the quantity column beside it is taller.
  dateColumn->addStretch(1);
  row->addLayout(dateColumn, 1);
  column->addLayout(row);

  column->addWidget(caption(QStringLiteral("Notes / Remarks")));
  CustomTextField* notes = plainField(
      notes_, QStringLiteral("Describe the reason for this adjustment..."),
      iconLabel(QStringLiteral("notebook-tabs"), theme_.colors.primary, 18),
      [this](const QString& typed) { form_.notesText = typed.toStdString(); }, 3,
      fieldCheck([this](std::string_view typed) { return form_.notesError(typed); }));
  notes->setObjectName(QStringLiteral("adjustmentNotes"));
  column->addWidget(notes);

  summaryHolder_ = holder();
  column->addWidget(summaryHolder_);
  // The form is the source for both texts, so a rebuild shows the values it holds now.
  quantity_->setText(text(form_.quantityText()));
  notes_->setText(text(form_.notesText));
  refreshProduct();
  refreshReasons();
  refreshBatches();
  refreshDate();
  refreshSummary();
}

// Runs after the form has taken a new product or none. The quantity text is read back because the
// form may have changed it; the reasons and the date do not depend on the product and stay as they
// are.
void StockAdjustmentScreen::productChanged() {
  quantity_->setText(text(form_.quantityText()));
  refreshProduct();
  refreshBatches();
  refreshSummary();
}

void StockAdjustmentScreen::refreshProduct() {
  if (!productHolder_) return;
  // Comes before the early return below, so the unit is also updated when the product is cleared.
  if (unitSuffix_) unitSuffix_->setText(text(form_.quantitySuffix()));
  const std::optional<Product>& product = form_.selectedProduct();
  // With no product chosen the holder is emptied and the card disappears.
  if (!product) return fill(productHolder_, nullptr);
  auto* figures = new QWidget;
  auto* lines = new QVBoxLayout(figures);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);
  for (const QString& line : {QStringLiteral("Cost: ") + text(form_.money(product->costPrice)),
                              QStringLiteral("Value: ") + text(form_.money(product->stockValue))}) {
    QLabel* shown = label(line, theme_.textTheme.bodySmall, 600, theme_.colors.onSurface);
    shown->setAlignment(Qt::AlignRight);
    lines->addWidget(shown);
  }
  // The current stock is shown in the error colour when the form finds it low, otherwise in the
  // secondary colour.
  fill(productHolder_, productCard(*product,
                                   {{text(form_.currentStockText()),
                                     form_.stockIsLow() ? theme_.colors.error : theme_.colors.secondary}},
                                   figures));
}

// Builds the whole row of chips again, because a choice changes the icon, text, fill and border of
// both the old chip and the new one. The form decides which reasons are offered.
void StockAdjustmentScreen::refreshReasons() {
  if (!reasonHolder_) return;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(label(QStringLiteral("Reason"), theme_.textTheme.titleSmall, 700, theme_.colors.onSurface));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  for (const AdjustmentReason reason : form_.offeredReasons()) {
    const bool chosen = reason == form_.reason();
    // One ink colours both the icon and the text, so they stay readable together on the filled
    // chip and on the plain one.
    const Argb ink = chosen ? theme_.colors.onPrimary : theme_.colors.onSurface;
    auto* chip = new QPushButton(appIcon(adjustmentReasonIcon(reason), ThemeStyle::color(ink)),
                                 text(adjustmentReasonLabel(reason)));
    // The object name contains the visible label, so rewording a label also changes the name by
    // which the chip can be found.
    chip->setObjectName(QStringLiteral("reason") + text(adjustmentReasonLabel(reason)));
    chip->setToolTip(text(adjustmentReasonDescription(reason)));
    chip->setCursor(Qt::PointingHandCursor);
    setWidgetStyleSheet(
        chip, QStringLiteral("QPushButton { padding: 6px 12px; border-radius: 16px; color: %1; background: %2;"
                             " border: 1px solid %3; }")
                  .arg(ThemeStyle::cssColor(ink),
                       ThemeStyle::cssColor(chosen ? theme_.colors.primary : theme_.colors.surface),
                       ThemeStyle::cssColor(chosen ? theme_.colors.primary : withOpacity(theme_.divider, 0.6))));
    // The form takes the reason first; the chips and the summary are then redrawn from it. The
    // reason is captured by value because the loop variable is gone by the time of a click.
    connect(chip, &QPushButton::clicked, this, [this, reason] {
      form_.chooseReason(reason);
      refreshReasons();
      refreshSummary();
    });
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  column->addLayout(chips);
  fill(reasonHolder_, new QuellCard(theme_, content));
}

// Shows the batch card only while the form says batches apply, which can change with the product,
// the direction or the quantity. The caption on its button follows whether any batches are picked.
void StockAdjustmentScreen::refreshBatches() {
  if (!batchHolder_) return;
  if (!form_.showsBatches()) return fill(batchHolder_, nullptr);
  const bool picked = !form_.batchPicks().empty();
  fill(batchHolder_, batchCard(
                         QStringLiteral("Specific Batches (Optional)"),
                         picked ? QStringLiteral("Edit Batches") : QStringLiteral("Select Batches"),
                         picked ? text(form_.batchPicksText()) : QString(), [this] { pickBatches(); },
                         [this] {
                           // Only this card is redrawn after clearing; the quantity field and the
                           // summary are not touched.
                           form_.clearBatchPicks();
                           refreshBatches();
                         }));
}

// Replaces the date button with one that shows the form's current date. The button's own handler
// calls this again after a choice, so its text always comes from the form.
void StockAdjustmentScreen::refreshDate() {
  if (!dateHolder_) return;
  auto* button = new QPushButton(appIcon(QStringLiteral("calendar"), ThemeStyle::color(theme_.colors.primary)),
                                 text(form_.dateText()));
  button->setObjectName(QStringLiteral("adjustmentDate"));
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      button,
      QStringLiteral("QPushButton { text-align: left; padding: 14px 12px; color: %1; border: 1px "
                     "solid %2; border-radius: 12px; background: %3; }")
          .arg(ThemeStyle::cssColor(theme_.colors.onSurface), ThemeStyle::cssColor(withOpacity(theme_.divider, 0.4)),
               ThemeStyle::cssColor(theme_.colors.surface)));
  connect(button, &QPushButton::clicked, this, [this] {
    // The picker is given the form's earliest and latest dates and opens with the current one; the
    // code goes on once it returns.
    const std::optional<DateTime> chosen = DatePickerUtils::showQuellDatePicker(
        this, container_, form_.firstPickableDate(), form_.adjustmentDate(), form_.lastPickableDate());
    // Closing the picker without a choice keeps the earlier date.
    if (!chosen) return;
    form_.setAdjustmentDate(*chosen);
    refreshDate();
  });
  fill(dateHolder_, button);
}

// The form returns no summary when it has nothing to sum up, and the holder is then emptied. Icon
// and colour are taken from the form's direction at this moment.
void StockAdjustmentScreen::refreshSummary() {
  if (!summaryHolder_) return;
  const std::optional<StockFormSummary> summary = form_.summary();
  fill(summaryHolder_,
       summary ? summaryCard(*summary, adjustmentDirectionIcon(form_.increase()), directionColour(form_.increase()))
               : nullptr);
}

// Asks the form for the picker's options first and stops if there are none, so the dialog opens
// only when the form allows it.
void StockAdjustmentScreen::pickBatches() {
  const std::optional<BatchChoice::Options> options = form_.batchPickerOptions();
  if (!options) return;
  // Guards the callback below, which may run after the screen has been deleted.
  QPointer<StockAdjustmentScreen> self(this);
  BatchSelectorDialog::open(this, container_, theme_, *form_.selectedProduct(), *options,
                            [self](std::optional<std::vector<BatchSelection>> picks) {
                              // A missing result keeps the current picks; an empty list is still
                              // passed on to the form.
                              if (!self || !picks) return;
                              self->form_.takeBatchPicks(std::move(*picks));
                              // Read after the form has taken the picks, because they may change
                              // its quantity. The batch card and the summary are redrawn last,
                              // from that same state.
                              self->quantity_->setText(self->text(self->form_.quantityText()));
                              self->refreshBatches();
                              self->refreshSummary();
                            });
}

}  // namespace quellix::app
