/*
 * Builds two dialogs for voiding an invoice: a warning that can be overridden, and a refusal that
 * explains the stock figures. Both start from the same icon-and-text row, wrap their content in a
 * 400-wide frame and hand it to QuellDialog::custom. Their buttons carry no action of their own;
 * they are tied to the overlay once it exists, and its answer then runs the caller's callback. No
 * invoice is voided here: the caller acts on the answer.
 */
#include "app/parties/void_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/parties/vendor_history_rules.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

// The icon keeps to the top while the message takes the remaining width and wraps, so a long
// sentence grows downwards beside it. The message has the same object name in both dialogs.
QWidget* warningBeside(const ThemeData& theme, const QString& text, int iconSize) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(theme.customColors.warning), iconSize));
  layout->addWidget(icon, 0, Qt::AlignTop);
  QLabel* message = Parts::label(text, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurface);
  message->setWordWrap(true);
  message->setObjectName(QStringLiteral("voidDialogMessage"));
  layout->addWidget(message, 1);
  return row;
}

// The stretch between the two labels pushes the value to the right edge, which lines up the
// figures of rows stacked in one box. The object name goes to the value label, not to the row.
QWidget* stockInfoRow(const ThemeData& theme, const QString& label, const QString& value, Argb colour,
                      const QString& name) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Parts::label(label, theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant));
  layout->addStretch(1);
  QLabel* shown = Parts::label(value, theme.textTheme.bodyMedium, QFont::Bold, colour);
  shown->setObjectName(name);
  layout->addWidget(shown);
  return row;
}

}  // namespace

QuellDialogOverlay* VoidDialogs::priorPeriod(QWidget* context, const ThemeData& theme, const QString& message,
                                             std::function<void(bool)> done) {
  QWidget* content =
      warningBeside(theme, message + QStringLiteral("\n\nDo you want to proceed anyway?"), 24);
  // The empty first option means no press handler: the overlay that has to be finished does not
  // exist yet, so finishOnClick connects the button further down.
  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"), CustomButton::Options{{}, false, ButtonType::secondary});
  cancel->setObjectName(QStringLiteral("priorPeriodCancel"));
  CustomButton::Options anyway;
  anyway.backgroundColor = theme.customColors.warning;
  // Opaque white text, fixed rather than taken from the theme, over the warning colour.
  anyway.foregroundColor = 0xFFFFFFFF;
  auto* proceed = new CustomButton(theme, QStringLiteral("Void Anyway"), anyway);
  proceed->setObjectName(QStringLiteral("priorPeriodProceed"));
  auto* frame = new QuellBaseDialog(QStringLiteral("Prior Period Warning"), content, {cancel, proceed}, theme);
  frame->setObjectName(QStringLiteral("priorPeriodDialog"));
  frame->setFixedWidth(400);
  QuellDialogOverlay* overlay = QuellDialog::custom(context, frame, [done = std::move(done)](std::optional<QVariant> answer) {
    // Only an explicit true lets the caller go on. Cancel answers false, and a dismissal without
    // an answer also becomes false.
    if (done) done(answer && answer->toBool());
  });
  // Without an overlay there is nothing to connect the buttons to, so the caller gets nullptr.
  if (!overlay) return nullptr;
  overlay->finishOnClick(cancel, QVariant(false));
  overlay->finishOnClick(proceed, QVariant(true));
  return overlay;
}

// The outcome is read only while the dialog is being built and is not captured by the callback, so
// it need not outlive this call.
QuellDialogOverlay* VoidDialogs::stockConsumed(QWidget* context, const ThemeData& theme, const VoidOutcome& outcome,
                                               std::function<void()> done) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(warningBeside(
      theme, Parts::text(VendorHistoryRules::stockConsumedMessage(outcome.invoiceNumber)), 28));
  column->addSpacing(16);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("stockConsumedFigures"));
  // The container colour is optional in the theme; the plain surface colour takes its place when
  // unset. Half opacity then lets the dialog's background show through the box.
  const Argb boxColour = theme.colors.surfaceContainerHighest.value_or(theme.colors.surface);
  // The selector names this one frame, so the background and rounded corners do not spread to the
  // labels inside it.
  setWidgetStyleSheet(box, QStringLiteral("QFrame#stockConsumedFigures { background: %1; border-radius: 8px; }")
                               .arg(ThemeStyle::cssColor(withOpacity(boxColour, 0.5))));
  auto* figures = new QVBoxLayout(box);
  figures->setContentsMargins(12, 12, 12, 12);
  figures->setSpacing(6);
  const auto units = [](double quantity) { return Parts::text(VendorHistoryRules::unitsText(quantity)); };
  figures->addWidget(stockInfoRow(theme, QStringLiteral("Total Purchased"), units(outcome.total),
                                  theme.colors.onSurface, QStringLiteral("totalPurchased")));
  figures->addWidget(stockInfoRow(theme, QStringLiteral("Already Sold"), units(outcome.consumed), theme.colors.error,
                                  QStringLiteral("alreadySold")));
  // Worked out here rather than carried in the outcome: with 10 units purchased and 4 sold, this
  // row shows 6.
  figures->addWidget(stockInfoRow(theme, QStringLiteral("Still Available"), units(outcome.total - outcome.consumed),
                                  theme.customColors.success, QStringLiteral("stillAvailable")));
  column->addWidget(box);
  column->addSpacing(16);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  column->addWidget(divider);
  column->addSpacing(8);
  auto* tipRow = new QHBoxLayout;
  auto* bulb = new QLabel(QStringLiteral("💡 "));
  setWidgetStyleSheet(bulb, QStringLiteral("font-size: 16px;"));
  tipRow->addWidget(bulb, 0, Qt::AlignTop);
  auto* tip = new QVBoxLayout;
  tip->addWidget(Parts::label(QStringLiteral("What to do instead:"), theme.textTheme.bodyMedium, QFont::Bold,
                              theme.colors.onSurface));
  QLabel* advice = Parts::label(
      QStringLiteral("Use a manual Journal Entry to move the payable from the wrong vendor to the correct vendor. "
                     "This corrects the error without touching your inventory or sales records."),
      theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant);
  // Without wrapping, this long text would ask for far more width than the fixed 400 of the frame.
  advice->setWordWrap(true);
  tip->addWidget(advice);
  tipRow->addLayout(tip, 1);
  column->addLayout(tipRow);

  auto* understood = new CustomButton(theme, QStringLiteral("Understood"), CustomButton::Options{});
  understood->setObjectName(QStringLiteral("stockConsumedUnderstood"));
  auto* frame = new QuellBaseDialog(QStringLiteral("Cannot Void This Invoice"), content, {understood}, theme);
  frame->setObjectName(QStringLiteral("stockConsumedDialog"));
  frame->setFixedWidth(400);
  // Must follow the last addition to the column, because the size hint counts what the layout
  // holds at this moment. The extra 24 is added to that height.
  frame->scrollArea()->setMinimumHeight(content->sizeHint().height() + 24);
  // The answer is ignored: pressing the button and dismissing the dialog both just run done, if
  // one was given.
  QuellDialogOverlay* overlay = QuellDialog::custom(context, frame, [done = std::move(done)](std::optional<QVariant>) {
    if (done) done();
  });
  if (!overlay) return nullptr;
  // There is no choice to report, so the button finishes the dialog with an empty answer.
  overlay->finishOnClick(understood, std::nullopt);
  return overlay;
}

}  // namespace quellix::app
