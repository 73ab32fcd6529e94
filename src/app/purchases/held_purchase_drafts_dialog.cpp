/*
 * Shows the held purchase drafts in a dialog whose rows follow the draft provider while it is
 * open. One function, fill, clears the list and builds it again from the current state; it runs
 * once on opening and then on each change notice. Restore closes the dialog and calls the caller's
 * handler, while discard changes the provider and leaves the rows to the next notice. The
 * subscription ends with the overlay.
 */
#include "app/purchases/held_purchase_drafts_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/app_icons.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/purchases/purchase_form_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString draftsText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The button is made without a parent; adding it to a row's layout gives it one, and it is then
// deleted with that row.
QToolButton* draftRowButton(const QString& icon, Argb colour, const QString& tooltip, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(icon, ThemeStyle::color(colour)));
  button->setIconSize({20, 20});
  return button;
}

// The list is 520 wide whatever the window: the frame takes its width from its content.
class HeldDraftsFrame : public QuellBaseDialog {
 public:
  using QuellBaseDialog::QuellBaseDialog;
  // Ignores the offered width and adds the side margins to the content's own: with margins of 24
  // on each side, 520 becomes 568.
  void fitTo(int) override {
    const QMargins margins = layout()->contentsMargins();
    setFixedWidth(scrollArea()->widget()->width() + margins.left() + margins.right());
  }
};

}  // namespace

// The container and the texts are kept by reference in the callbacks, so both must outlive the
// overlay; the theme is copied. Returns null when no overlay could be made.
QuellDialogOverlay* HeldPurchaseDraftsDialog::open(QWidget* context, ProviderContainer& container,
                                                    const ThemeData& theme, const AppLocalizations& l10n,
                                                    Handlers handlers) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("heldPurchaseDrafts"));
  body->setFixedSize(520, 420);
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  QPushButton* close = PosDialogParts::textButton(theme, draftsText(l10n.close()));
  close->setObjectName(QStringLiteral("closeHeldDrafts"));
  auto* frame = new HeldDraftsFrame(draftsText(l10n.heldPurchaseDrafts()), body, {close}, theme);
  // Keeps the scroll area at least as tall as the body, so the frame does not squeeze the list.
  frame->scrollArea()->setMinimumHeight(body->height());
  QuellDialogOverlay* overlay = QuellDialog::custom(context, frame, {});
  if (!overlay) return nullptr;
  QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });

  // Shared because fill is copied into the listener and each restore button needs the handlers as
  // well.
  auto shared = std::make_shared<Handlers>(std::move(handlers));
  auto fill = [&container, &l10n, theme, list, overlay, shared] {
    // Taking an item shifts the others down, so position 0 is taken until none is left. The
    // widgets go through deleteLater() because a discard click can lead here while its own button
    // is still sending the signal. The layout item is no longer owned by the layout and is deleted
    // by hand.
    while (QLayoutItem* item = list->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    const PurchaseInvoiceDraftState& state = container.read(purchaseInvoiceDraftProvider);
    if (state.heldDrafts.empty()) {
      QLabel* none = PurchaseFormParts::text(draftsText(l10n.noHeldDrafts()), theme.textTheme.bodyMedium, 400,
                                             theme.colors.onSurfaceVariant);
      none->setObjectName(QStringLiteral("noHeldDrafts"));
      none->setAlignment(Qt::AlignCenter);
      list->addWidget(none, 1);
      return;
    }
    const auto dates = container.read(orgDateFormattersProvider);
    for (size_t i = 0; i < state.heldDrafts.size(); ++i) {
      const PurchaseInvoiceDraft& draft = state.heldDrafts[i];
      // Dividers stand between rows only: three drafts get two.
      if (i > 0) {
        auto* divider = new QFrame;
        divider->setFixedHeight(1);
        setWidgetStyleSheet(
            divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.4))));
        list->addWidget(divider);
      }
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("heldDraft"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(8, 10, 8, 10);
      auto* text = new QVBoxLayout;
      text->setSpacing(2);
      // A draft without a vendor is titled as a cash purchase. One with a vendor shows the name
      // the handler finds, or the general vendor label when there is no handler or no name.
      QString title = draftsText(l10n.cashPurchase());
      if (draft.vendorId) {
        const std::optional<std::string> name = shared->vendorName ? shared->vendorName(*draft.vendorId) : std::nullopt;
        title = name ? QString::fromStdString(*name) : draftsText(l10n.vendorName());
      }
      text->addWidget(PurchaseFormParts::text(title, theme.textTheme.bodyLarge, 600, theme.colors.onSurface));
      text->addWidget(PurchaseFormParts::text(
          QString::fromStdString(l10n.lineCountCreated(static_cast<int64_t>(draft.lines.size()),
                                                       dates->formatDate(draft.createdAt, "dd MMM, HH:mm"))),
          theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant));
      h->addLayout(text, 1);
      QToolButton* restore =
          draftRowButton(QStringLiteral("rotate-ccw"), theme.colors.primary, draftsText(l10n.restore()), QStringLiteral("restoreDraft"));
      QToolButton* discard =
          draftRowButton(QStringLiteral("trash-2"), theme.colors.error, draftsText(l10n.discard()), QStringLiteral("discardDraft"));
      h->addWidget(restore);
      h->addWidget(discard);
      // The row keeps its position in the held list, not the draft itself. The overlay is finished
      // before the handler runs, and the captured pointer keeps the handlers available for that
      // call.
      QObject::connect(restore, &QToolButton::clicked, overlay, [overlay, shared, i] {
        overlay->finish(std::nullopt);
        if (shared->restore) shared->restore(i);
      });
      // Positions shift after a discard: with drafts 0, 1 and 2, dropping 1 moves the last to 1.
      // The rows are right again only once the change notice has run fill, so nothing here may
      // keep an old position.
      QObject::connect(discard, &QToolButton::clicked, overlay, [&container, i] {
        container.notifier(purchaseInvoiceDraftProvider).discardHeldDraft(i);
      });
      list->addWidget(row);
    }
    // Takes up the free height, so a few rows stay at the top instead of spreading out.
    list->addStretch(1);
  };
  fill();
  auto subscription = std::make_shared<Subscription>(
      container.listen(purchaseInvoiceDraftProvider, [fill](const PurchaseInvoiceDraftState&) { fill(); }));
  QObject::connect(overlay, &QuellDialogOverlay::closed, overlay, [subscription] { subscription->cancel(); });
  // Covers an overlay destroyed without being closed; a later notice would otherwise run fill on a
  // list that is gone. After a normal close this cancels the same subscription a second time.
  QObject::connect(overlay, &QObject::destroyed, [subscription] { subscription->cancel(); });
  return overlay;
}

}  // namespace quellix::app
