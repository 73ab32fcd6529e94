/*
 * Shows the page on which a purchase invoice is entered, held as a draft, restored and saved. The
 * form object holds the entered data, and the widgets are a view of it: a callback writes its
 * change into the form and then calls refresh, which writes the form's state and totals back to
 * the widgets. The page is built first, then listens to the providers, then loads products and
 * vendors, and until that succeeds the loading indicator stays in front. Invoice lines are tied to
 * their cards by a key rather than by position. A successful save emits finished and leaves the
 * page on the next turn of the event loop.
 */
#include "app/purchases/purchase_invoice_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/content_scroll_area.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/field_in_view.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tab_selection_controller.h"
#include "app/parties/add_vendor_dialog.h"
#include "app/purchases/held_purchase_drafts_dialog.h"
#include "app/purchases/purchase_form_parts.h"
#include "app/purchases/purchase_line_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/db/collection.h"
#include "core/formatting/currency.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_picker.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/purchases/purchase_form_numbers.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/screens/purchases/purchase_invoice_saving.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString screenText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The order is that of the payment tabs: the tab at index 1 stands for credit. The tab handler and
// refreshPayment both use the position to go from one to the other, so the modes and the tab
// labels have to be reordered together.
const char* const kPaymentModes[] = {PurchaseInvoiceForm::kCash, PurchaseInvoiceForm::kCredit,
                                     PurchaseInvoiceForm::kSplit};

QToolButton* headerButton(const ThemeData& theme, const QString& icon, const QString& tooltip, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(icon, ThemeStyle::color(theme.customColors.success)));
  button->setIconSize({22, 22});
  return button;
}

QFrame* thinDivider(const ThemeData& theme) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  setWidgetStyleSheet(line,
                      QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.4))));
  return line;
}

}  // namespace

// The context's container, theme and texts are dereferenced at once and must not be null, while
// the router may be null and is checked before it is used. The form starts on today's date in
// local time. The widgets have to exist before loadData runs, since it ends in a refresh that
// writes to nearly all of them.
PurchaseInvoiceScreen::PurchaseInvoiceScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent),
      container_(*context.container),
      router_(context.router),
      theme_(*context.theme),
      l10n_(*context.l10n),
      form_(context.container->read(clockProvider)->now().toLocal()) {
  setObjectName(QStringLiteral("PurchaseInvoiceScreen"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  buildPage();

  // While the form is loading, a change of the drafts needs no refresh: loadData reads the
  // provider itself once the lists are in, and refreshes at its end. The two listeners below
  // follow the same rule.
  subscriptions_.push_back(container_.listen(purchaseInvoiceDraftProvider, [this](const PurchaseInvoiceDraftState&) {
    if (!form_.isLoading()) refresh();
  }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) {
    if (!form_.isLoading()) refresh();
  }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) {
    if (!form_.isLoading()) refresh();
  }));
  // The first products and the vendors are few: read at once, the page is laid out and painted
  // once with its form instead of a loading indicator first. Before the organisation is known,
  // the page waits on that indicator.
  loadData();
}

PurchaseInvoiceScreen::~PurchaseInvoiceScreen() = default;

// The stack's order matters: the indicator goes in first as index 0 and the scroll area second as
// index 1, the index loadData switches to when the lists have arrived.
void PurchaseInvoiceScreen::buildPage() {
  auto* column = PurchaseFormParts::column(this, 0);
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  loading_ = new QuellLoadingState(theme_);
  stack_->addWidget(loading_);

  scroll_ = new QScrollArea;
  // In its place before the page goes in and fills (see fillScrolledPage).
  stack_->addWidget(scroll_);
  scroll_->setObjectName(QStringLiteral("purchaseInvoiceScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("purchaseInvoicePage"));
  setWidgetStyleSheet(
      page_,
      QStringLiteral("#purchaseInvoicePage { background: %1; }").arg(ThemeStyle::cssColor(theme_.scaffoldBackground)));
  auto* cards = new QVBoxLayout(page_);
  cards->setContentsMargins(24, 24, 24, 24);
  cards->setSpacing(16);
  fillScrolledPage(scroll_, page_, [&] {
    cards->addWidget(buildHelpCard());
    cards->addWidget(buildDateVendorCard());
    cards->addWidget(buildLinesSection());
    cards->addWidget(buildTotalsCard());
    cards->addWidget(buildPaymentCard());
    cards->addWidget(buildNotesCard());
    cards->addStretch(1);
  });

  // The submit button stays below the scrolling column, also while loading.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("purchaseSubmitBar"));
  setWidgetStyleSheet(bar, QStringLiteral("#purchaseSubmitBar { background: %1; border-top: 1px solid %2; }")
                               .arg(ThemeStyle::cssColor(theme_.colors.surface),
                                    ThemeStyle::cssColor(withOpacity(theme_.divider, 0.3))));
  // A plain QWidget needs this attribute to paint the background and the border that its style
  // sheet gives it.
  bar->setAttribute(Qt::WA_StyledBackground);
  bottom_ = new QHBoxLayout(bar);
  bottom_->setContentsMargins(24, 12, 24, 12);
  column->addWidget(bar);
  // Makes the first submit button. It comes last because setSaving adds the button to the bar's
  // layout, which has to exist by then.
  setSaving(false);
}

QWidget* PurchaseInvoiceScreen::buildHelpCard() {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("shopping-cart"), ThemeStyle::color(theme_.customColors.success), 24));
  row->addWidget(icon, 0, Qt::AlignTop);
  QLabel* help = PurchaseFormParts::text(screenText(l10n_.purchaseInvoiceHelpText()), theme_.textTheme.bodyMedium, 400,
                                         theme_.colors.onSurface);
  help->setWordWrap(true);
  row->addWidget(help, 1);
  recall_ = headerButton(theme_, QStringLiteral("history"), screenText(l10n_.recallHeldDraft()), QStringLiteral("recallHeldDraft"));
  // The text beside the icon is the number of held drafts, which refresh writes; with none held
  // the whole button is hidden.
  recall_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setWidgetStyleSheet(recall_, QStringLiteral("QToolButton { color: %1; font-weight: 700; }")
                                   .arg(ThemeStyle::cssColor(theme_.customColors.success)));
  connect(recall_, &QToolButton::clicked, this, [this] { showHeldDraftsDialog(); });
  hold_ = headerButton(theme_, QStringLiteral("archive"), screenText(l10n_.holdDraft()), QStringLiteral("holdDraft"));
  connect(hold_, &QToolButton::clicked, this, [this] { holdCurrentDraft(); });
  row->addWidget(recall_, 0, Qt::AlignTop);
  row->addWidget(hold_, 0, Qt::AlignTop);
  QuellCard::Options options;
  options.colour = withOpacity(theme_.customColors.success, 0.08);
  options.elevation = 0;
  return new QuellCard(theme_, content, options);
}

QWidget* PurchaseInvoiceScreen::buildDateVendorCard() {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);

  auto* dateBox = new QWidget;
  auto* dateColumn = PurchaseFormParts::column(dateBox, 8);
  dateColumn->addWidget(PurchaseFormParts::fieldLabel(theme_, screenText(l10n_.date())));
  date_ = PurchaseFormParts::dateButton(theme_);
  date_->setObjectName(QStringLiteral("invoiceDate"));
  connect(date_, &QPushButton::clicked, this, [this] { pickInvoiceDate(); });
  dateColumn->addWidget(date_);
  dateColumn->addStretch(1);

  auto* vendorBox = new QWidget;
  auto* vendorColumn = PurchaseFormParts::column(vendorBox, 8);
  auto* labels = new QHBoxLayout;
  labels->setSpacing(8);
  labels->addWidget(PurchaseFormParts::fieldLabel(theme_, screenText(l10n_.vendorName())));
  QLabel* optional = PurchaseFormParts::text(screenText(l10n_.vendorOptionalCashPurchase()), theme_.textTheme.bodySmall,
                                             400, theme_.colors.onSurfaceVariant);
  QFont italic = optional->font();
  italic.setItalic(true);
  optional->setFont(italic);
  labels->addWidget(optional);
  labels->addStretch(1);
  vendorColumn->addLayout(labels);
  vendorRow_ = new QHBoxLayout;
  vendorRow_->setSpacing(8);
  addVendor_ = new QToolButton;
  addVendor_->setObjectName(QStringLiteral("add_vendor_btn"));
  addVendor_->setToolTip(screenText(l10n_.addNewVendor()));
  addVendor_->setAutoRaise(true);
  addVendor_->setCursor(Qt::PointingHandCursor);
  addVendor_->setIcon(appIcon(QStringLiteral("user-plus"), ThemeStyle::color(theme_.colors.primary)));
  addVendor_->setIconSize({22, 22});
  connect(addVendor_, &QToolButton::clicked, this, [this] { addVendorInline(); });
  // The add button goes in alone. rebuildVendorPicker then inserts the picker at position 0, so
  // the picker comes before the button, both now and each time it is replaced.
  vendorRow_->addWidget(addVendor_, 0, Qt::AlignTop);
  vendorColumn->addLayout(vendorRow_);
  rebuildVendorPicker();

  row->addWidget(dateBox, 2);
  row->addWidget(vendorBox, 3);
  return new QuellCard(theme_, content);
}

// Makes the picker from the form's present vendors. Entry 0 is the cash purchase and the vendor at
// place n is entry n + 1, so with three vendors the entries run from 0 to 3, and choosing entry 2
// selects the vendor at place 1. Whoever changes the form's vendors has to call this before the
// next refresh, or the entries and the list no longer match.
void PurchaseInvoiceScreen::rebuildVendorPicker() {
  // The picker's items are fixed when it is made: a changed vendor list makes a new one.
  if (vendor_) vendor_->deleteLater();
  SearchableDropdown::Options options;
  options.labels << screenText(l10n_.cashPurchase());
  options.subtitles << screenText(l10n_.recordAsCashTransaction());
  for (const Vendor& v : form_.vendors()) {
    options.labels << QString::fromStdString(v.name);
    // Only the contact details that exist are joined, so a vendor with just a phone number shows
    // it without a separator, and one with neither has an empty subtitle. The subtitle is added
    // even then, because labels and subtitles are paired by position.
    QStringList contact;
    if (v.phone && !v.phone->empty()) contact << QString::fromStdString(*v.phone);
    if (v.email && !v.email->empty()) contact << QString::fromStdString(*v.email);
    options.subtitles << contact.join(QStringLiteral(" • "));
  }
  // A vendor matches when the typed text occurs anywhere in the name, phone or email, whatever the
  // case. The vendor is looked up in the form by entry number minus one, which holds as long as
  // the picker was made from that same list.
  options.filter = [this](int index, const QString& typed) {
    if (index == 0) return screenText(l10n_.cashPurchase()).contains(typed, Qt::CaseInsensitive);
    const Vendor& v = form_.vendors().at(static_cast<size_t>(index - 1));
    auto has = [&](const std::optional<std::string>& text) {
      return text && QString::fromStdString(*text).contains(typed, Qt::CaseInsensitive);
    };
    return QString::fromStdString(v.name).contains(typed, Qt::CaseInsensitive) || has(v.phone) || has(v.email);
  };
  // A cleared choice and the cash entry mean the same to the form: no vendor.
  options.onChanged = [this](std::optional<int> index) {
    if (!index || *index == 0) {
      form_.selectVendor(std::nullopt);
    } else {
      form_.selectVendor(form_.vendors().at(static_cast<size_t>(*index - 1)));
    }
    refresh();
  };
  options.hint = screenText(l10n_.searchVendors());
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("store"), ThemeStyle::color(theme_.colors.onSurfaceVariant), 18));
  icon->setContentsMargins(12, 0, 0, 0);
  options.prefix = icon;
  vendor_ = new SearchableDropdown(theme_, std::move(options));
  vendor_->setObjectName(QStringLiteral("vendorPicker"));
  // The replaced picker may still be in the row, as deleteLater removes it only when control is
  // back in the event loop. Inserting at 0 puts the new one ahead of it, and once the old one has
  // gone the row is picker and add button again.
  vendorRow_->insertWidget(0, vendor_, 1);
}

QWidget* PurchaseInvoiceScreen::buildLinesSection() {
  auto* section = new QWidget;
  auto* column = PurchaseFormParts::column(section, 12);
  auto* header = new QHBoxLayout;
  header->addWidget(PurchaseFormParts::sectionTitle(theme_, QStringLiteral("list"), screenText(l10n_.lineItems())), 1);
  CustomButton::Options add;
  // Only the form is changed here; refreshLines finds a line without a card and makes one for it.
  add.onPressed = [this] {
    form_.addLine();
    refresh();
  };
  add.icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme_.colors.onPrimary));
  addItem_ = new CustomButton(theme_, screenText(l10n_.addItem()), std::move(add));
  addItem_->setObjectName(QStringLiteral("add_item_btn"));
  header->addWidget(addItem_);
  column->addLayout(header);
  lines_ = new QVBoxLayout;
  lines_->setSpacing(12);
  column->addLayout(lines_);
  return section;
}

QWidget* PurchaseInvoiceScreen::buildTotalsCard() {
  auto* content = new QWidget;
  auto* column = PurchaseFormParts::column(content, 10);
  column->addWidget(PurchaseFormParts::sectionTitle(theme_, QStringLiteral("receipt"), screenText(l10n_.invoiceSummary())));
  // Adds one label and figure row to the card. The value label is handed out through a reference
  // to the pointer, so the member passed in is set by the call and must not be used before it. The
  // row is returned for callers that hide it whole, as is done with the tax; for the discount only
  // the figure is hidden, since the row also holds the input.
  auto figureRow = [&](const QString& label, QWidget* middle, QLabel*& value, Argb colour, const TextStyle& style) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(PurchaseFormParts::text(label, style, 500, theme_.colors.onSurface));
    h->addStretch(1);
    if (middle) h->addWidget(middle);
    value = PurchaseFormParts::text({}, style, 700, colour);
    h->addWidget(value);
    column->addWidget(row);
    return row;
  };
  figureRow(screenText(l10n_.subtotal()), nullptr, subtotal_, theme_.colors.onSurface, theme_.textTheme.bodyLarge);
  subtotal_->setObjectName(QStringLiteral("subtotal"));

  discount_ = PurchaseFormParts::amountField(theme_, {}, QStringLiteral("0.00"),
                                             PurchaseFormParts::affix(theme_, QString::fromStdString(container_.read(currencySymbolProvider))),
                                             nullptr, [this](const QString& text) {
                                               // The text is stored as typed and the form works out
                                               // the number from it. Keeping the text lets a half
                                               // typed amount such as "12." stay in the field,
                                               // where a number written back would lose the point.
                                               form_.discountText = text.toStdString();
                                               refresh();
                                             });
  discount_->setObjectName(QStringLiteral("discountField"));
  discount_->setFixedWidth(110);
  discount_->input()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* discountBox = new QWidget;
  auto* discountRow = new QHBoxLayout(discountBox);
  discountRow->setContentsMargins(0, 0, 0, 0);
  discountRow->setSpacing(12);
  discountRow->addWidget(discount_);
  figureRow(screenText(l10n_.discount()), discountBox, discountShown_, theme_.colors.error, theme_.textTheme.bodyLarge);
  taxRow_ = figureRow(screenText(l10n_.taxFromLineItems()), nullptr, taxValue_, theme_.colors.onSurface, theme_.textTheme.bodyLarge);
  taxValue_->setObjectName(QStringLiteral("taxAmount"));
  column->addWidget(thinDivider(theme_));
  figureRow(screenText(l10n_.grandTotal()), nullptr, grandTotal_, theme_.colors.primary, theme_.textTheme.titleLarge);
  grandTotal_->setObjectName(QStringLiteral("grandTotal"));
  return new QuellCard(theme_, content);
}

QWidget* PurchaseInvoiceScreen::buildPaymentCard() {
  auto* content = new QWidget;
  auto* column = PurchaseFormParts::column(content, 12);
  column->addWidget(PurchaseFormParts::sectionTitle(theme_, QStringLiteral("wallet"), screenText(l10n_.payment())));
  paymentTabs_ = new TabSelectionController(3, this);
  auto* bar = new SegmentedTabBar(theme_, {screenText(l10n_.cash()), screenText(l10n_.credit()), screenText(l10n_.split())},
                                  paymentTabs_);
  bar->setObjectName(QStringLiteral("paymentMode"));
  column->addWidget(bar);
  connect(paymentTabs_, &TabSelectionController::indexChanged, this, [this](int index) {
    // Stops the round trip with refreshPayment. When that moves the tabs to match the form, the
    // index reported here already belongs to the form's mode, and nothing is set or refreshed
    // again. The range check comes first because the index is used to read the array.
    if (index < 0 || index > 2 || form_.paymentMode() == kPaymentModes[index]) return;
    form_.setPaymentMode(kPaymentModes[index]);
    refresh();
  });

  note_ = new QWidget;
  note_->setObjectName(QStringLiteral("paymentNoteBox"));
  note_->setAttribute(Qt::WA_StyledBackground);
  auto* noteRow = new QHBoxLayout(note_);
  noteRow->setContentsMargins(12, 10, 12, 10);
  noteRow->setSpacing(8);
  noteIcon_ = new QLabel;
  noteRow->addWidget(noteIcon_);
  noteText_ = PurchaseFormParts::text({}, theme_.textTheme.bodyMedium, 500, theme_.colors.onSurface);
  noteText_->setObjectName(QStringLiteral("paymentNote"));
  noteText_->setWordWrap(true);
  noteRow->addWidget(noteText_, 1);
  column->addWidget(note_);

  split_ = new QWidget;
  auto* splitColumn = PurchaseFormParts::column(split_, 8);
  splitColumn->addWidget(PurchaseFormParts::fieldLabel(theme_, screenText(l10n_.amountPaidNow())));
  remaining_ = PurchaseFormParts::text({}, theme_.textTheme.bodySmall, 500, theme_.customColors.info);
  remaining_->setObjectName(QStringLiteral("remainingOnCredit"));
  splitColumn->addWidget(remaining_);
  CustomTextField::Options paid;
  paid.hint = QStringLiteral("0.00");
  paid.keyboard = CustomTextField::KeyboardKind::number;
  paid.prefix = PurchaseFormParts::affix(theme_, QString::fromStdString(container_.read(currencySymbolProvider)));
  paid.inputFilters = {PurchaseFormParts::amountFilter()};
  paid.dense = true;
  paid.onChanged = [this](const QString& text) {
    form_.amountPaidText = text.toStdString();
    refresh();
  };
  // The argument is not used: the verdict comes from the form, which knows the total as well as
  // the amount text that onChanged stores. No value means the field is in order.
  paid.validator = [this](const QString&) -> std::optional<QString> {
    const auto issue = form_.splitAmountIssue();
    if (!issue) return std::nullopt;
    return *issue == PurchaseSubmitRefusal::Kind::enterAmountPaid ? screenText(l10n_.enterAmountPaid())
                                                                  : screenText(l10n_.useCashForFullPayment());
  };
  amountPaid_ = new CustomTextField(theme_, std::move(paid));
  amountPaid_->setObjectName(QStringLiteral("amountPaidField"));
  splitColumn->addWidget(amountPaid_);
  column->addWidget(split_);
  return new QuellCard(theme_, content);
}

QWidget* PurchaseInvoiceScreen::buildNotesCard() {
  auto* content = new QWidget;
  auto* column = PurchaseFormParts::column(content, 8);
  auto* labels = new QHBoxLayout;
  labels->setSpacing(6);
  labels->addWidget(PurchaseFormParts::fieldLabel(theme_, screenText(l10n_.notes())));
  labels->addWidget(PurchaseFormParts::text(screenText(l10n_.optionalLabel()), theme_.textTheme.bodySmall, 400,
                                            theme_.colors.onSurfaceVariant));
  labels->addStretch(1);
  column->addLayout(labels);
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("notesField"));
  notes_->setPlaceholderText(screenText(l10n_.additionalNotesForPurchase()));
  // Tab moves on to the next field instead of putting a tab character into the notes.
  notes_->setTabChangesFocus(true);
  // Room for two lines of text plus 24 pixels for the padding and border: with a line spacing of
  // 18 the field is 18 * 2 + 24 = 60 pixels high.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 24);
  setWidgetStyleSheet(
      notes_,
      QStringLiteral(
          "QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 4px 8px; }")
          .arg(ThemeStyle::cssColor(theme_.colors.surface), ThemeStyle::cssColor(theme_.colors.onSurface),
               ThemeStyle::cssColor(withOpacity(theme_.divider, 0.2))));
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    const std::string text = notes_->toPlainText().toStdString();
    // Writing the notes from refresh also emits textChanged. The text then equals the form's, and
    // returning here keeps refresh from being entered again.
    if (text == form_.notesText) return;
    form_.notesText = text;
    refresh();
  });
  column->addWidget(notes_);
  return new QuellCard(theme_, content);
}

// Replaces the submit button with one in the wanted state and records that state for submit, which
// refuses to start while a save is running. The old button is released with deleteLater because
// this can run inside that button's own press handler, and deleting it there would destroy an
// object still in use.
void PurchaseInvoiceScreen::setSaving(bool saving) {
  saving_ = saving;
  // The kit's button takes its busy state when it is made.
  if (create_) create_->deleteLater();
  CustomButton::Options options;
  options.onPressed = [this] { submit(); };
  options.loading = saving;
  options.success = true;
  options.icon = appIcon(QStringLiteral("circle-check"), ThemeStyle::color(theme_.colors.onPrimary));
  create_ = new CustomButton(theme_, saving ? screenText(l10n_.saving()) + QStringLiteral("...") : screenText(l10n_.createInvoice()),
                             std::move(options));
  create_->setObjectName(QStringLiteral("createInvoice"));
  create_->setLeastHeight(48);
  bottom_->addWidget(create_, 1);
}

// Fills the form once. It may be called again while the organisation is unknown, and each such
// call returns after making sure that one listener waits for the id. After the flag is set further
// calls do nothing.
void PurchaseInvoiceScreen::loadData() {
  if (loadStarted_) return;
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    // The organisation may still be loading: the page waits on its indicator until it is known.
    if (!waitForOrganization_.active()) {
      QPointer<PurchaseInvoiceScreen> self(this);
      waitForOrganization_ = container_.listen(currentOrgIdProvider, [self](const std::optional<std::string>& id) {
        // loadData cancels this subscription, so it is not called from inside the listener but
        // from the event loop, after the listener has returned. The page may be gone by then,
        // which is why the pointer is checked again.
        if (self && id) QTimer::singleShot(0, self, [self] { if (self) self->loadData(); });
      });
    }
    return;
  }
  // Set before the lists are read, so that a timer still queued from the listener finds the work
  // begun and returns at the top.
  loadStarted_ = true;
  waitForOrganization_.cancel();
  std::vector<Product> products;
  std::vector<Vendor> vendors;
  try {
    // The empty search text asks for products without narrowing them, up to the form's limit;
    // further products are reached by typing in a picker.
    products = findPickableProducts(*container_.read(productRepositoryProvider), *orgId, {}, false,
                                    PurchaseInvoiceForm::kMaxProductOptions);
    vendors = container_.read(vendorServiceProvider)->getVendors(*orgId);
  } catch (const std::exception&) {
    // A list that cannot be read leaves the page on its loading indicator.
    return;
  }
  // The pickers read the books as the person types; the catalogue is never loaded whole.
  std::shared_ptr<LocalStorageService> storage = container_.read(localStorageServiceProvider);
  std::shared_ptr<ProductRepository> catalogue = container_.read(productRepositoryProvider);
  const std::string org = *orgId;
  prepareProductPicking(catalogue, storage->scheduler(), org);
  // Both readers capture shared pointers and the organisation id by value, so they do not depend
  // on the locals of this method, which are gone when the form calls them.
  form_.setProductReaders(
      [catalogue, org](const std::string& typed, size_t limit) {
        return findPickableProducts(*catalogue, org, typed, false, limit);
      },
      [storage, org](int64_t id) -> std::optional<Product> {
        std::optional<Product> stored = storage->database().collection<Product>().get(id);
        // The lookup by id does not look at the organisation, so a product that belongs to another
        // one is treated as not found.
        if (stored && stored->orgId != org) stored.reset();
        return stored;
      });
  // The lists are moved into the form and the locals are not to be read after this. It has to come
  // before the vendor picker is rebuilt and before a draft is applied, as both work on the form's
  // lists.
  form_.setLists(std::move(products), std::move(vendors));
  // The numbers returned are places in the form's product list, the same numbering that the
  // subtitle below and the productChosen handler in refreshLines use.
  productChoices_.find = [this](const QString& typed) {
    std::vector<int> shown;
    for (const size_t place : form_.findProducts(typed.toStdString())) shown.push_back(static_cast<int>(place));
    return shown;
  };
  productChoices_.subtitle = [this](int index) {
    const std::vector<Product>& known = form_.products();
    // An index outside the present list gives an empty subtitle instead of reading past its end.
    if (index < 0 || static_cast<size_t>(index) >= known.size()) return QString();
    const Product& p = known[static_cast<size_t>(index)];
    return QString::fromStdString(l10n_.stockSkuSummary(PurchaseFormNumbers::plainText(p.currentStock), p.unit, p.sku));
  };
  rebuildVendorPicker();
  stack_->setCurrentIndex(1);
  // A draft left active is put into the form last, when the products and vendors are in place. One
  // refresh then shows both the lists and the draft.
  if (const auto& active = container_.read(purchaseInvoiceDraftProvider).activeDraft) {
    form_.applyDraft(*active);
  }
  refresh();
}

// Turns a line's lasting key into its present position, or none when the line has been removed.
// Positions shift: with keys 1, 2 and 3, removing the line with key 2 moves key 3 from index 2 to
// index 1. Handlers therefore keep the key and ask for the index when they run.
std::optional<size_t> PurchaseInvoiceScreen::lineIndex(uint64_t key) const {
  const auto& lines = form_.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].key == key) return i;
  }
  return std::nullopt;
}

// The cards are returned in the order of the form's lines, not in the map's order. A line that has
// no card yet is left out.
std::vector<PurchaseLineCard*> PurchaseInvoiceScreen::lineCards() const {
  std::vector<PurchaseLineCard*> cards;
  for (const PurchaseLineEntry& line : form_.lines()) {
    const auto found = lineCards_.find(line.key);
    if (found != lineCards_.end()) cards.push_back(found->second);
  }
  return cards;
}

// Brings the cards in step with the form's lines: cards without a line are dropped, lines without
// a card get one, each card is moved to its line's place, and then each shows its line. Dropping
// comes first, so that positions in the layout are compared without the cards that are going.
void PurchaseInvoiceScreen::refreshLines() {
  const auto& lines = form_.lines();
  // Cards of removed lines go; the others stay as they are, whatever moved around them.
  for (auto it = lineCards_.begin(); it != lineCards_.end();) {
    if (!lineIndex(it->first)) {
      // The request to remove a line comes from the card itself, so the card may still be running
      // its handler here. deleteLater keeps it alive until that is over, and the pointer stays
      // good for the next line.
      it->second->deleteLater();
      lines_->removeWidget(it->second);
      // Erasing makes the current iterator invalid, so the loop goes on from the one that erase
      // returns.
      it = lineCards_.erase(it);
    } else {
      ++it;
    }
  }
  const QString symbol = QString::fromStdString(container_.read(currencySymbolProvider));
  const auto dates = container_.read(orgDateFormattersProvider);
  for (size_t i = 0; i < lines.size(); ++i) {
    const uint64_t key = lines[i].key;
    // For a new key the map adds an empty entry, and the reference lets the card made below be
    // stored straight into it.
    PurchaseLineCard*& card = lineCards_[key];
    if (!card) {
      PurchaseLineCard::Handlers handlers;
      // This handler and those below capture the line's key and not the loop's index, because a
      // card outlives changes in the order and number of lines. An empty choice takes the product
      // off the line.
      handlers.productChosen = [this, key](std::optional<int> index) {
        const auto at = lineIndex(key);
        if (!at) return;
        form_.pickProduct(*at, index ? std::optional<Product>(form_.products().at(static_cast<size_t>(*index))) : std::nullopt);
        refresh();
      };
      handlers.unitChosen = [this, key](const std::string& unit) {
        if (const auto at = lineIndex(key)) form_.changeUnit(*at, unit);
        refresh();
      };
      handlers.edited = [this, key](PurchaseLineCard::Field field, const std::string& text) {
        const auto at = lineIndex(key);
        if (!at) return;
        // The reference is used only within this call. The text goes into the line as typed, and
        // refresh then updates the line's total and the invoice's figures from it.
        PurchaseLineEntry& line = form_.line(*at);
        switch (field) {
          case PurchaseLineCard::Field::quantity: line.quantityText = text; break;
          case PurchaseLineCard::Field::unitCost: line.unitCostText = text; break;
          case PurchaseLineCard::Field::taxRate: line.taxRateText = text; break;
          case PurchaseLineCard::Field::batch: line.batchText = text; break;
        }
        refresh();
      };
      handlers.dateRequested = [this, key](PurchaseLineCard::DateField field) {
        pickLineDate(key, field == PurchaseLineCard::DateField::expiry);
      };
      handlers.removeRequested = [this, key] {
        if (const auto at = lineIndex(key)) form_.removeLine(*at);
        refresh();
      };
      card = new PurchaseLineCard(theme_, l10n_, form_.products(), productChoices_, symbol, std::move(handlers));
    }
    // A new card is not in the layout, where indexOf gives -1, and so is inserted. Cards already
    // in place are left alone: when the middle one of three is removed, the last has already slid
    // to index 1 and matches its line there.
    if (lines_->indexOf(card) != static_cast<int>(i)) {
      lines_->removeWidget(card);
      lines_->insertWidget(static_cast<int>(i), card);
    }
    card->showLine(lines[i], lines.size() > 1, money(lines[i].lineTotal()), *dates);
  }
}

// The one way from the form to the widgets, run after each change. Since it is often called from a
// widget's own callback, the editable widgets are written only when they differ from the form:
// that keeps the caret in place and keeps their change signals from starting another round. The
// plain labels are simply set.
void PurchaseInvoiceScreen::refresh() {
  const PurchaseInvoiceDraftState& drafts = container_.read(purchaseInvoiceDraftProvider);
  recall_->setVisible(!drafts.heldDrafts.empty());
  recall_->setText(QString::number(drafts.heldDrafts.size()));
  hold_->setEnabled(form_.hasMeaningfulDraftContent());

  date_->setText(QString::fromStdString(container_.read(orgDateFormattersProvider)->formatDate(form_.invoiceDate(), "dd MMM yyyy")));
  // The vendor is found by id and its entry is its place plus one, because entry 0 is the cash
  // purchase. With no vendor selected, or one that is not in the list, the value is none and not
  // 0.
  std::optional<int> vendorIndex;
  if (const auto& selected = form_.selectedVendor()) {
    for (size_t i = 0; i < form_.vendors().size(); ++i) {
      if (form_.vendors()[i].id == selected->id) vendorIndex = static_cast<int>(i + 1);
    }
  }
  if (vendor_->value() != vendorIndex) vendor_->setValue(vendorIndex);

  refreshLines();

  subtotal_->setText(money(form_.subtotal()));
  PurchaseFormParts::showText(discount_, form_.discountText);
  // Without a discount the figure is hidden. Otherwise it is shown with a minus sign in front, as
  // it is taken off the subtotal.
  discountShown_->setVisible(form_.discount() > 0);
  discountShown_->setText(QStringLiteral("\u2212 ") + money(form_.discount()));
  taxRow_->setVisible(form_.taxAmount() > 0);
  taxValue_->setText(money(form_.taxAmount()));
  grandTotal_->setText(money(form_.grandTotal()));

  refreshPayment();
  const QString notes = QString::fromStdString(form_.notesText);
  if (notes_->toPlainText() != notes) notes_->setPlainText(notes);
}

// Shows the payment mode and the note that goes with it. Cash keeps the default, the message that
// all is paid now. Credit with a vendor names the vendor, and credit or split without one asks for
// a vendor as a warning. Split with a vendor matches neither branch, and its note is hidden, so
// the default text is not seen there.
void PurchaseInvoiceScreen::refreshPayment() {
  const std::string& mode = form_.paymentMode();
  for (int i = 0; i < 3; ++i) {
    // The tabs are moved only when they differ, as after restoring a draft that has another mode.
    // The form already has that mode, so the tab handler does nothing when the change is reported
    // to it.
    if (mode == kPaymentModes[i] && paymentTabs_->index() != i) paymentTabs_->animateTo(i);
  }
  const std::optional<Vendor>& vendor = form_.selectedVendor();
  Argb colour = theme_.customColors.success;
  QString icon = QStringLiteral("circle-check");
  QString text = screenText(l10n_.fullAmountPaidNow());
  if (mode == PurchaseInvoiceForm::kCredit && vendor) {
    colour = theme_.customColors.info;
    icon = QStringLiteral("clock");
    text = QString::fromStdString(l10n_.fullAmountOnCreditTo(vendor->name));
  } else if (mode != PurchaseInvoiceForm::kCash && !vendor) {
    colour = theme_.customColors.warning;
    icon = QStringLiteral("triangle-alert");
    text = screenText(mode == PurchaseInvoiceForm::kCredit ? l10n_.selectVendorForCreditPurchase()
                                                           : l10n_.selectVendorForCreditPortion());
  }
  const bool showNote = mode != PurchaseInvoiceForm::kSplit || !vendor;
  note_->setVisible(showNote);
  setWidgetStyleSheet(note_, QStringLiteral("#paymentNoteBox { background: %1; border-radius: 8px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(colour, 0.1))));
  noteIcon_->setPixmap(appIconPixmap(icon, ThemeStyle::color(colour), 18));
  noteText_->setText(text);
  QPalette palette = noteText_->palette();
  palette.setColor(QPalette::WindowText, ThemeStyle::color(colour));
  noteText_->setPalette(palette);

  split_->setVisible(mode == PurchaseInvoiceForm::kSplit);
  remaining_->setVisible(form_.grandTotal() > 0);
  // What is left is the grand total less the amount paid now: a total of 1000 with 400 paid shows
  // 600.
  remaining_->setText(QString::fromStdString(l10n_.remainingOnCredit(
      container_.read(orgMoneyFormattersProvider)->format(form_.grandTotal() - form_.amountPaid()))));
  PurchaseFormParts::showText(amountPaid_, form_.amountPaidText);
}

// The formatter is read on each call and not kept, so the refresh that follows a change of the
// organisation's money format shows the figures in the new one.
QString PurchaseInvoiceScreen::money(double amount) const {
  return QString::fromStdString(container_.read(orgMoneyFormattersProvider)->format(amount));
}

void PurchaseInvoiceScreen::pickInvoiceDate() {
  const DateTime now = container_.read(clockProvider)->now().toLocal();
  // The picker returns only after the person has answered, and the page may be destroyed in the
  // meantime. The guard is checked before any member is touched again; a cancelled picker leaves
  // the date as it was.
  QPointer<PurchaseInvoiceScreen> self(this);
  const std::optional<DateTime> picked =
      DatePickerUtils::showQuellDatePicker(this, container_, DateTime::local(2020, 1, 1), form_.invoiceDate(), now);
  if (!self || !picked) return;
  form_.setInvoiceDate(*picked);
  refresh();
}

// Sets the expiry or the manufacturing date of one line. The picker opens on the date already set;
// an expiry date not yet set starts from the manufacturing date, and without either the picker
// opens on today. A line made on 5 March with no expiry thus opens the expiry picker on 5 March.
void PurchaseInvoiceScreen::pickLineDate(uint64_t lineKey, bool expiry) {
  const auto at = lineIndex(lineKey);
  if (!at) return;
  const PurchaseLineEntry& line = form_.lines()[*at];
  const DateTime now = container_.read(clockProvider)->now().toLocal();
  const DateTime initial = expiry ? line.expiryDate.value_or(line.manufacturingDate.value_or(now))
                                  : line.manufacturingDate.value_or(now);
  QPointer<PurchaseInvoiceScreen> self(this);
  const std::optional<DateTime> picked = DatePickerUtils::showQuellDatePicker(
      this, container_, DateTime::local(2000, 1, 1), initial, DateTime::local(2100, 1, 1));
  if (!self || !picked) return;
  // The line may have gone while the picker was open.
  const auto still = lineIndex(lineKey);
  if (!still) return;
  (expiry ? form_.line(*still).expiryDate : form_.line(*still).manufacturingDate) = *picked;
  refresh();
}

// Opens the dialog for a new vendor and returns; the rest runs in the callback, when the page may
// be gone or the dialog may have been left without adding anyone. The vendors are then read again,
// and if that fails the form keeps its list and selection and an error is shown.
void PurchaseInvoiceScreen::addVendorInline() {
  QPointer<PurchaseInvoiceScreen> self(this);
  AddVendorDialog::open(this, container_, theme_, l10n_, [self](std::optional<Vendor> added) {
    if (!self || !added) return;
    const std::optional<std::string> orgId = self->container_.read(currentOrgIdProvider);
    if (!orgId) return;
    std::vector<Vendor> reloaded;
    try {
      reloaded = self->container_.read(vendorServiceProvider)->getVendors(*orgId);
    } catch (const std::exception& e) {
      showAppToast(self, screenText(self->l10n_.error()) + QStringLiteral(": ") + QString::fromStdString(e.what()),
                   ToastOptions{ToastType::error});
      return;
    }
    self->form_.vendorAdded(std::move(reloaded), *added);
    // The picker is made anew before the refresh, because refresh sets an entry number counted in
    // the new list, which the old picker's entries do not match.
    self->rebuildVendorPicker();
    self->refresh();
  });
}

// Parks the present entries and starts a blank invoice. An empty form is not parked, the same
// condition that disables the button. The snapshot is taken before the reset, which would
// otherwise wipe what is to be kept.
void PurchaseInvoiceScreen::holdCurrentDraft() {
  if (form_.isLoading() || !form_.hasMeaningfulDraftContent()) return;
  PurchaseInvoiceDraftNotifier& drafts = container_.notifier(purchaseInvoiceDraftProvider);
  drafts.holdDraft(form_.buildDraftSnapshot(drafts));
  resetFormToBlank();
}

void PurchaseInvoiceScreen::resetFormToBlank() {
  form_.resetToBlank(container_.read(clockProvider)->now().toLocal());
  refresh();
}

void PurchaseInvoiceScreen::applyDraft(const PurchaseInvoiceDraft& draft) {
  form_.applyDraft(draft);
  refresh();
}

// Opens the list of held drafts. Its handlers can run long after this method has returned, so they
// reach the page through a guarded pointer and do nothing once it is gone. A vendor without a name
// is reported like an unknown one.
QuellDialogOverlay* PurchaseInvoiceScreen::showHeldDraftsDialog() {
  QPointer<PurchaseInvoiceScreen> self(this);
  HeldPurchaseDraftsDialog::Handlers handlers;
  handlers.vendorName = [self](int64_t vendorId) -> std::optional<std::string> {
    if (!self) return std::nullopt;
    for (const Vendor& v : self->form_.vendors()) {
      if (v.id == vendorId && !v.name.empty()) return v.name;
    }
    return std::nullopt;
  };
  handlers.restore = [self](size_t index) {
    if (!self) return;
    PurchaseInvoiceDraftNotifier& drafts = self->container_.notifier(purchaseInvoiceDraftProvider);
    // The form's present content goes along as a snapshot, taken before the restored draft
    // overwrites the fields.
    drafts.restoreHeldDraft(index, self->form_.buildDraftSnapshot(drafts));
    if (const auto& active = self->container_.read(purchaseInvoiceDraftProvider).activeDraft) {
      // A copy of its own, so that the draft being applied does not depend on the provider's state
      // staying the same meanwhile.
      const PurchaseInvoiceDraft draft = *active;
      self->applyDraft(draft);
    }
  };
  return HeldPurchaseDraftsDialog::open(this, container_, theme_, l10n_, std::move(handlers));
}

// Checks the form and saves the invoice. The amount field is checked first, then the rest of the
// form, and the first problem found ends the attempt with a message. A press while the lists are
// loading or a save is running is ignored.
void PurchaseInvoiceScreen::submit() {
  if (form_.isLoading() || saving_) return;
  // The amount field carries its own message, below the lines and totals: the person pressed
  // the button with the lines in view, so the message is brought up to them.
  const auto showAmountPaidMessage = [this] { bringFieldIntoView(scroll_, split_, amountPaid_->input()); };
  if (!amountPaid_->validate()) {
    showAmountPaidMessage();
    return;
  }
  // The form reports one refusal at a time. Problems with the lines are told in a toast, naming
  // the product where its quantity or cost is wanting, while those with the amount paid are shown
  // at the field itself and return without a toast.
  if (const std::optional<PurchaseSubmitRefusal> refusal = form_.checkSubmit()) {
    QString message;
    switch (refusal->kind) {
      case PurchaseSubmitRefusal::Kind::noProductLine: message = screenText(l10n_.addProductLineRequired()); break;
      case PurchaseSubmitRefusal::Kind::lineWithoutProduct: message = screenText(l10n_.selectProduct()); break;
      case PurchaseSubmitRefusal::Kind::enterQuantity:
        message = QString::fromStdString(l10n_.enterQuantityFor(refusal->productName));
        break;
      case PurchaseSubmitRefusal::Kind::enterUnitCost:
        message = QString::fromStdString(l10n_.enterUnitCostFor(refusal->productName));
        break;
      case PurchaseSubmitRefusal::Kind::enterAmountPaid:
      case PurchaseSubmitRefusal::Kind::useCashForFullPayment:
        // The amount field shows it.
        amountPaid_->validate();
        showAmountPaidMessage();
        return;
    }
    showAppToast(this, message, ToastOptions{ToastType::error});
    return;
  }
  // From here each way out has to call setSaving(false), or the button would stay busy and later
  // presses would be ignored. The success path does so before closing, and a failure does so after
  // the catch.
  setSaving(true);
  try {
    const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
    // Thrown rather than returned, so that a missing organisation takes the same path as a failed
    // save: the error toast and the button made ready again.
    if (!orgId) throw Error(std::string(l10n_.organizationNotFound()));
    const Invoice stored = savePurchaseInvoice(container_, *orgId, form_, std::string(l10n_.cashPurchase()));
    showAppToast(this, QString::fromStdString(l10n_.purchaseInvoiceCreatedSuccess(stored.invoiceNumber)),
                 ToastOptions{ToastType::success});
    setSaving(false);
    closePage();
    return;
  } catch (const std::exception& e) {
    // The page stays open and nothing is cleared here, so the person can correct the entries or
    // press the button again.
    showAppToast(this, screenText(l10n_.error()) + QStringLiteral(": ") + QString::fromStdString(e.what()),
                 ToastOptions{ToastType::error});
  }
  setSaving(false);
}

// Called after a successful save. It first tells listeners that the page is done, then goes back
// to the previous page, or to the inventory when there is none to go back to.
void PurchaseInvoiceScreen::closePage() {
  emit finished(true);
  // The frame deletes the page when the router moves on; let this press finish first.
  QPointer<PurchaseInvoiceScreen> self(this);
  AppRouter* router = router_;
  // With the page as its context, the timer does not fire once the page has been destroyed.
  // Without a router the signal is all that happens.
  QTimer::singleShot(0, this, [self, router] {
    if (!self || !router) return;
    if (router->canPop()) {
      router->pop();
    } else {
      router->go("/inventory");
    }
  });
}

}  // namespace quellix::app
