#include "app/transactions/tax_entry_dialog.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/transactions/tax_entry_delegate.h"
#include "app/transactions/transaction_dialog_parts.h"
#include "app/kit/view_parts.h"
#include "core/storage/formatting_providers.h"
#include "core/screens/transactions/tax_activities_state.h"

namespace quellix::app {

TaxEntryDialog::TaxEntryDialog(const ScreenContext& context, TaxEntry entry, QWidget* parent)
    : QFrame(parent), entry_(std::move(entry)) {
  using Parts = ViewParts;
  setObjectName(QStringLiteral("TaxEntryDialog"));
  const ThemeData& theme = *context.theme;
  QVBoxLayout* column = TransactionDialogParts::frame(this, theme, 16);
  const auto dates = context.container->read(orgDateFormattersProvider);
  const auto money = context.container->read(orgMoneyFormattersProvider);
  const QColor colour = TaxEntryDelegate::rowColour(theme, entry_.type);
  const TransactionDialogParts::Header header = TransactionDialogParts::header(
      theme, colour, QStringLiteral("receipt"), Parts::text(entry_.partyName), Parts::text(entry_.sourceLabel),
      Parts::text(entry_.documentNumber + " • " + dates->formatDate(entry_.date, "MMM dd, yyyy HH:mm")), 20);
  title_ = header.title;
  close_ = header.close;
  column->addWidget(header.widget);
  column->addWidget(TransactionDialogParts::divider(theme));

  const QColor onSurface = Parts::colour(theme.colors.onSurface);
  const auto line = [&](const std::string& label, const std::string& value, int size, bool bold, const QColor& tint) {
    column->addWidget(TransactionDialogParts::valueLine(theme, Parts::text(label), Parts::text(value), 140, size, bold,
                                                        tint, true));
    lines_ << Parts::text(label + "|" + value);
  };
  line("Taxable Amount", money->format(entry_.taxableAmount), 15, false, onSurface);
  if (entry_.taxRate) line("Tax Rate", TaxActivitiesState::rateText(*entry_.taxRate), 15, false, onSurface);
  line("Tax Amount", money->format(entry_.taxAmount), 18, true, colour);

  note_ = Parts::label(Parts::text(TaxActivitiesState::dialogNote(entry_.type)), theme.textTheme.bodySmall,
                       QFont::Normal, theme.colors.onSurfaceVariant);
  QFont italic = note_->font();
  italic.setItalic(true);
  note_->setFont(italic);
  note_->setAlignment(Qt::AlignCenter);
  column->addSpacing(8);
  column->addWidget(note_);
}

TaxEntryDialog::~TaxEntryDialog() = default;

QuellDialogOverlay* TaxEntryDialog::open(QWidget* context, const ScreenContext& screen, const TaxEntry& entry) {
  auto* dialog = new TaxEntryDialog(screen, entry);
  return TransactionDialogParts::present(context, dialog, 500, 600, dialog->closeButton());
}

}  // namespace quellix::app
