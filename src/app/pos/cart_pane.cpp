/*
 * Builds the cart side of the sales screen once, then keeps it in step with shared provider state.
 * Data runs in a loop: a click or keystroke calls the cart notifier, the changed cart reaches the
 * listeners, and rebuild() copies the new state into the widgets, so handlers do not update totals
 * or lines themselves. The cart lines are thrown away and made anew on each pass, while the other
 * widgets live as long as the pane. Payment, customer creation and history are left to handlers
 * set from outside. Dialog answers arrive later, so their callbacks check that the pane still
 * exists.
 */
#include "app/pos/cart_pane.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/pos/cart_line_row.h"
#include "app/pos/customer_picker.h"
#include "app/pos/discount_controls_widget.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/pos/tax_controls_widget.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/cart_controls.h"
#include "core/screens/pos/cart_pane_text.h"
#include "core/screens/pos/customer_search.h"
#include "core/screens/pos/decimal_entry.h"
#include "core/screens/pos/pos_money.h"
#include "core/storage/storage_providers.h"
#include "core/util/number_text.h"

namespace quellix::app {

namespace {


// The line is created without a parent; the layout it is added to takes it over.
QFrame* cartDivider(const ThemeData& theme) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

// Sets a summary value, wide enough for its semi-bold digits whatever the face's metrics say.
void setValue(QLabel* label, const QString& text) {
  // The minimum is worked out afresh for each text, so it can shrink again: a text 60 px wide asks
  // for 68, a later one of 40 px for 48.
  label->setText(text);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
}

// An icon button drawn from the program's own icons in one of the theme's colours.
QToolButton* iconButton(const QString& icon, const QColor& tint, const QString& tooltip, const QString& name) {
  auto* button = new QToolButton;
  button->setIcon(appIcon(icon, tint));
  button->setToolTip(tooltip);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Folds two cases into nullopt: the provider has no value yet (a null pointer), and it has loaded
// but holds no organization (an empty optional). The result is a copy, so it stays valid if the
// provider changes.
std::optional<Organization> loadedOrganization(ProviderContainer& container) {
  const auto* value = container.read(organizationProvider).valueOrNull();
  if (value == nullptr) return std::nullopt;
  return *value;
}

}  // namespace

// The container, the texts and the cart notifier are held by reference and must outlive the pane;
// the theme is copied. The widget pointers have no initial value, so all of them must be set here
// before the first rebuild(), which touches nearly every one.
CartPane::CartPane(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QFrame(parent), container_(container), theme_(theme), l10n_(l10n), cart_(container.notifier(cartProvider)) {
  // The style sheet selects by this object name. Without the selector the background and border
  // would cascade to the child widgets too.
  setObjectName(QStringLiteral("cartPane"));
  setWidgetStyleSheet(this, QStringLiteral("#cartPane { background: %1; border-left: 1px solid %2; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(12, 12, 12, 12);
  header->addWidget(PosDialogParts::plainLabel(qtText(l10n.order()), theme.textTheme.titleLarge, 700, theme.colors.onSurface));
  header->addStretch(1);
  recall_ = iconButton(QStringLiteral("history"), ThemeStyle::color(theme.colors.onSurface), qtText(l10n.recallHeldOrder()),
                       QStringLiteral("recallHeld"));
  // The text beside the icon is the number of held carts, which rebuild() fills in.
  recall_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  hold_ = iconButton(QStringLiteral("clock"), ThemeStyle::color(theme.colors.onSurface), qtText(l10n.holdOrder()),
                     QStringLiteral("holdOrder"));
  clear_ = iconButton(QStringLiteral("trash-2"), ThemeStyle::color(theme.colors.error), qtText(l10n.clearCart()),
                      QStringLiteral("clearCart"));
  setWidgetStyleSheet(clear_,
                      QStringLiteral("QToolButton { color: %1; }").arg(ThemeStyle::cssColor(theme.colors.error)));
  header->addWidget(recall_);
  header->addWidget(hold_);
  header->addWidget(clear_);
  layout->addLayout(header);
  layout->addWidget(cartDivider(theme));

  connect(recall_, &QToolButton::clicked, this, [this] { showHeldOrders(); });
  connect(hold_, &QToolButton::clicked, this, [this] {
    cart_.holdCart();
    showAppToast(this, qtText(l10n_.orderHeld()));
  });
  connect(clear_, &QToolButton::clicked, this, [this] {
    QuellDialog::ConfirmationOptions options;
    options.cancelText = qtText(l10n_.cancel());
    options.isDestructive = true;
    // The confirmation answers after this handler has returned, and the pane may be gone by then.
    // A dialog dismissed without a choice gives nullopt, which counts as no.
    QPointer<CartPane> self(this);
    QuellDialog::confirmation(this, qtText(l10n_.clearCart()), qtText(l10n_.clearCartConfirm()), qtText(l10n_.clearCart()), options,
                              [self](std::optional<bool> confirmed) {
                                if (self && confirmed.value_or(false)) self->cart_.clearCart();
                              });
  });

  // Customer selector.
  auto* customerBox = new QVBoxLayout;
  customerBox->setContentsMargins(16, 12, 16, 12);
  customerBox->setSpacing(8);
  auto* customerRow = new QHBoxLayout;
  customerField_ = new QLineEdit;
  customerField_->setObjectName(QStringLiteral("customerField"));
  customerField_->setClearButtonEnabled(false);
  customerRow->addWidget(customerField_, 1);
  addCustomer_ = iconButton(QStringLiteral("user-plus"), ThemeStyle::color(theme.colors.primary), qtText(l10n.addNewCustomer()),
                            QStringLiteral("addCustomer"));
  // Stays hidden until setAddCustomerHandler() supplies something for it to open.
  addCustomer_->hide();
  customerRow->addWidget(addCustomer_);
  customerBox->addLayout(customerRow);
  customerDetails_ = new QFrame;
  customerDetails_->setObjectName(QStringLiteral("customerDetails"));
  QColor tint = ThemeStyle::color(theme.colors.primary);
  // HexArgb below keeps this alpha in the style sheet; 0.06 of 255 becomes the leading 0f of the
  // colour. The plain name() would drop it and paint the box in the full primary colour.
  tint.setAlphaF(0.06f);
  setWidgetStyleSheet(
      customerDetails_,
      QStringLiteral("#customerDetails { background: %1; border-radius: 8px; }").arg(tint.name(QColor::HexArgb)));
  auto* detailsRow = new QHBoxLayout(customerDetails_);
  detailsRow->setContentsMargins(8, 8, 8, 8);
  customerDetailText_ = PosDialogParts::plainLabel({}, theme.textTheme.bodySmall, 400, theme.colors.onSurface);
  detailsRow->addWidget(customerDetailText_, 1);
  history_ = PosDialogParts::textButton(theme, qtText(l10n.history()));
  history_->hide();
  detailsRow->addWidget(history_);
  customerDetails_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  customerDetails_->hide();
  customerBox->addWidget(customerDetails_);
  layout->addLayout(customerBox);
  layout->addWidget(cartDivider(theme));

  // The options come from the search as typed; the completer only shows them and takes the keys.
  customerOptions_ = new CustomerOptionModel(this);
  // Attached with setWidget() and not QLineEdit::setCompleter(), so the field does not open the
  // popup by itself; customerEdited() decides when it opens and hides.
  completer_ = new QCompleter(customerOptions_, this);
  // The rows are already search results. A filtering mode would match them against the typed text
  // a second time and could drop some.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setWidget(customerField_);
  customerPanel_ = new CustomerOptionPanel(theme);
  completer_->setPopup(customerPanel_);
  // Must follow setPopup(), which puts the completer's own item delegate on the view and would
  // replace the panel's.
  customerPanel_->useOptionDelegate();
  // textEdited fires for the user's typing only. With textChanged, the setText() in
  // mirrorCustomer() would start a new search and store the name again during a rebuild.
  connect(customerField_, &QLineEdit::textEdited, this, &CartPane::customerEdited);
  // The index belongs to the completer's own model; as nothing is filtered, its row number is also
  // the row in the option model. The completer can report an invalid index, hence the check.
  connect(completer_, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
          [this](const QModelIndex& index) {
            if (index.isValid() && index.row() < customerOptions_->rowCount())
              cart_.selectCustomer(customerOptions_->row(index.row()));
          });
  QAction* clearCustomer = customerField_->addAction(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)),
                                                     QLineEdit::TrailingPosition);
  clearCustomer->setObjectName(QStringLiteral("clearCustomer"));
  connect(clearCustomer, &QAction::triggered, this, [this] {
    customerField_->clear();
    cart_.selectCustomer(std::nullopt);
  });
  // The handler receives a callback that it may call much later, once the customer exists. The
  // callback selects the customer in the cart and shows the toast, unless the pane has been
  // destroyed meanwhile.
  connect(addCustomer_, &QToolButton::clicked, this, [this] {
    if (!onAddCustomer_) return;
    QPointer<CartPane> self(this);
    onAddCustomer_([self](const Customer& customer) {
      if (!self) return;
      self->cart_.selectCustomer(customer);
      showAppToast(self, QString::fromStdString(self->l10n_.selectedName(customer.name)));
    });
  });
  // The customer is read at the time of the click, so the handler gets the one selected now and
  // not one remembered from an earlier rebuild.
  connect(history_, &QPushButton::clicked, this, [this] {
    const CartState& cart = container_.read(cartProvider);
    if (onHistory_ && cart.selectedCustomer) onHistory_(*cart.selectedCustomer);
  });

  // Lines.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  linesHost_ = new QWidget;
  linesHost_->setObjectName(QStringLiteral("cartLines"));
  lines_ = new QVBoxLayout(linesHost_);
  lines_->setContentsMargins(16, 16, 16, 16);
  // The host grows with its lines, so a short pane scrolls them instead of squeezing them.
  lines_->setSizeConstraint(QLayout::SetMinimumSize);
  lines_->setSpacing(12);
  scroll->setWidget(linesHost_);
  empty_ = PosDialogParts::plainLabel(qtText(l10n.cartIsEmpty()), theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant);
  empty_->setAlignment(Qt::AlignCenter);
  // The empty text and the scroll area have the same stretch, and rebuildLines() shows one of them
  // at a time, so either fills the same space between customer and discount.
  layout->addWidget(empty_, 1);
  layout->addWidget(scroll, 1);

  layout->addWidget(cartDivider(theme));
  discount_ = new DiscountControlsWidget(theme, l10n, cart_);
  layout->addWidget(discount_);
  tax_ = new TaxControlsWidget(theme, l10n, cart_);
  layout->addWidget(tax_);

  // Totals.
  auto* totals = new QFrame;
  totals->setObjectName(QStringLiteral("cartTotals"));
  setWidgetStyleSheet(
      totals,
      QStringLiteral("#cartTotals { background: %1; }").arg(ThemeStyle::cssColor(theme.colors.surfaceContainer)));
  auto* totalsLayout = new QVBoxLayout(totals);
  totalsLayout->setContentsMargins(16, 16, 16, 16);
  totalsLayout->setSpacing(0);
  // Creates one label and value pair and hands both back through the reference parameters. The
  // returned row widget lets rebuild() hide the pair together with its margins, so a hidden
  // discount or tax leaves no gap.
  auto summaryRow = [&](QLabel*& label, QLabel*& value, const QString& text, Argb valueColour) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    label = PosDialogParts::plainLabel(text, theme.textTheme.bodyMedium, 400, theme.colors.onSurface);
    value = PosDialogParts::plainLabel({}, theme.textTheme.bodyMedium, 600, valueColour);
    h->addWidget(label);
    h->addStretch(1);
    h->addWidget(value);
    totalsLayout->addWidget(row);
    return row;
  };
  // Takes the labels whose text never changes after construction; the second call simply
  // overwrites the pointer. The tax label is kept in a member because its text depends on the
  // organization and the rate.
  QLabel* unused = nullptr;
  summaryRow(unused, subtotalValue_, qtText(l10n.subtotal()), theme.colors.onSurface);
  discountRow_ = summaryRow(unused, discountValue_, qtText(l10n.discount()), theme.colors.error);
  taxRow_ = summaryRow(taxLabel_, taxValue_, {}, theme.colors.onSurface);
  totalsLayout->addSpacing(8);
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(PosDialogParts::plainLabel(qtText(l10n.total()), theme.textTheme.headlineSmall, 700, theme.colors.onSurface));
  totalRow->addStretch(1);
  totalValue_ = PosDialogParts::plainLabel({}, theme.textTheme.headlineSmall, 700, theme.colors.primary);
  totalValue_->setObjectName(QStringLiteral("grandTotal"));
  totalRow->addWidget(totalValue_);
  totalsLayout->addLayout(totalRow);
  totalsLayout->addSpacing(16);
  pay_ = PosDialogParts::primaryButton(theme, qtText(l10n.processPayment()));
  pay_->setObjectName(QStringLiteral("processPayment"));
  pay_->setMinimumHeight(44);
  totalsLayout->addWidget(pay_);
  layout->addWidget(totals);
  // The cart is read at the click, so the amount passed on is the current grand total. An empty
  // cart or an absent handler does nothing, the same two conditions that disable the button in
  // rebuild().
  connect(pay_, &QPushButton::clicked, this, [this] {
    const CartState& cart = container_.read(cartProvider);
    if (onPay_ && !cart.items.empty()) onPay_(cart.grandTotal());
  });

  // The cart, the organization (tax label) and the currency (symbol and format) all feed the same
  // totals, so a change in any of them redraws the whole pane. Listening starts only now, when
  // every widget that rebuild() uses exists; the direct call at the end shows the current state.
  subscriptions_.push_back(container_.listen(cartProvider, [this](const CartState&) { rebuild(); }));
  subscriptions_.push_back(
      container_.listen(organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { rebuild(); }));
  subscriptions_.push_back(container_.listen(currencyProvider, [this](const std::string&) { rebuild(); }));
  rebuild();
}

// Rebuilds because the pay button's enabled state depends on the handler as well as on the items.
// An empty function disables payment again.
void CartPane::setPaymentHandler(std::function<void(double)> handler) {
  onPay_ = std::move(handler);
  rebuild();
}

// No rebuild is needed, as rebuild() leaves this button's visibility alone. Passing an empty
// function hides it.
void CartPane::setAddCustomerHandler(std::function<void(std::function<void(const Customer&)>)> handler) {
  onAddCustomer_ = std::move(handler);
  addCustomer_->setVisible(static_cast<bool>(onAddCustomer_));
}

// The button sits inside the customer details box, so even with a handler it is seen only while a
// customer is selected.
void CartPane::setCustomerHistoryHandler(std::function<void(const Customer&)> handler) {
  onHistory_ = std::move(handler);
  history_->setVisible(static_cast<bool>(onHistory_));
}

// Copies the provider state into the widgets in one direction, reading everything again instead of
// tracking what changed. It runs after each cart change, including each keystroke in the customer
// field, so nothing here may write to the cart: that would notify the listener and come straight
// back.
void CartPane::rebuild() {
  const CartState& cart = container_.read(cartProvider);
  const bool hasItems = !cart.items.empty();
  const std::string code = container_.read(currencyProvider);
  const MoneyFormat money = posMoneyFormat(code);
  const std::optional<Organization> organization = loadedOrganization(container_);

  recall_->setVisible(!cart.heldCarts.empty());
  recall_->setText(QString::number(cart.heldCarts.size()));
  hold_->setVisible(hasItems);
  clear_->setVisible(hasItems);

  mirrorCustomer(cart);
  rebuildLines(cart);

  discount_->update(cart.subtotal(), cart.discount, hasItems, QString::fromStdString(money.symbol()));
  tax_->update(organization, cart.isTaxEnabled, cart.taxRate, hasItems);

  setValue(subtotalValue_, QString::fromStdString(money.format(cart.subtotal())));
  discountRow_->setVisible(cart.discount > 0);
  setValue(discountValue_, QStringLiteral("- ") + QString::fromStdString(money.format(cart.discount)));
  // The row needs tax switched on, an amount above zero and a loaded organization, since the label
  // comes from the organization. While it is hidden, its label and value keep their old texts.
  const bool showTax = cart.isTaxEnabled && cart.tax() > 0 && organization.has_value();
  taxRow_->setVisible(showTax);
  if (showTax) {
    const QString label = QString::fromStdString(organization ? organization->taxLabel : std::string("Tax"));
    // A label of VAT with a rate of 7.5 reads "VAT (7.5%)"; a missing rate is shown as zero.
    taxLabel_->setText(label + QStringLiteral(" (") + QString::fromStdString(fixedDoubleText(cart.taxRate.value_or(0), 1)) +
                       QStringLiteral("%)"));
    setValue(taxValue_, QString::fromStdString(money.format(cart.tax())));
  }
  setValue(totalValue_, QString::fromStdString(money.format(cart.grandTotal())));
  // Both are required: something to pay for and a handler to take the payment.
  pay_->setEnabled(hasItems && static_cast<bool>(onPay_));
}

// Replaces all the rows, so what the rows capture below is as fresh as the cart they were built
// from.
void CartPane::rebuildLines(const CartState& cart) {
  // takeAt() passes ownership of the item, so it is deleted here; the trailing stretch is an item
  // without a widget. The rows go through deleteLater() because this can run inside a row's own
  // signal: a quantity request changes the cart, which leads back here while that row is still
  // emitting.
  while (QLayoutItem* item = lines_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  empty_->setVisible(cart.items.empty());
  // The host's parent is the scroll area's viewport, and the viewport's parent is the scroll area
  // itself. Another widget placed between them would make this hide the wrong one.
  linesHost_->parentWidget()->parentWidget()->setVisible(!cart.items.empty());
  if (cart.items.empty()) return;
  const MoneyFormat money = posMoneyFormat(container_.read(currencyProvider));
  for (const CartItem& item : cart.items) {
    auto* row = new CartLineRow(theme_, item, money, qtText(l10n_.manual()));
    // The id is copied, since the item belongs to a cart state that can be replaced before the
    // signal arrives. The notifier is addressed by line id and not by position, so a changed order
    // of lines does no harm.
    connect(row, &CartLineRow::quantityRequested, this,
            [this, id = item.id](double quantity) { cart_.updateQuantity(id, quantity); });
    connect(row, &CartLineRow::quantityDialogRequested, this,
            [this, id = item.id, quantity = item.quantity] { openQuantityDialog(id, quantity); });
    lines_->addWidget(row);
  }
  // Takes the spare height and so keeps a few rows at the top. The next pass removes it along with
  // the rows.
  lines_->addStretch(1);
}

// Brings the customer field, its clear action and the details box in line with the cart.
void CartPane::mirrorCustomer(const CartState& cart) {
  // Typing reaches this point too: customerEdited() stores the name, the cart changes and
  // rebuild() runs. When no text is returned the field is left alone, so the cursor does not jump
  // while the user edits in the middle of a name.
  if (std::optional<std::string> text = mirroredCustomerText(customerField_->text().toStdString(), cart)) {
    customerField_->setText(QString::fromStdString(*text));
    customerField_->setCursorPosition(static_cast<int>(customerField_->text().size()));
  }
  customerField_->setPlaceholderText(cart.selectedCustomer ? qtText(l10n_.selectedCustomer()) : qtText(l10n_.searchNewCustomer()));
  // The clear action has no member of its own and is found by the object name given in the
  // constructor; renaming it there would leave it visible with no customer selected.
  for (QAction* action : customerField_->actions()) {
    if (action->objectName() == QStringLiteral("clearCustomer")) action->setVisible(cart.selectedCustomer.has_value());
  }
  customerDetails_->setVisible(cart.selectedCustomer.has_value());
  if (cart.selectedCustomer) {
    QStringList details;
    const Customer& c = *cart.selectedCustomer;
    // Missing and empty details are both skipped, so no blank line appears between the others. A
    // customer with only a phone and an address gets two lines.
    if (c.phone && !c.phone->empty()) details << QStringLiteral("☎  ") + QString::fromStdString(*c.phone);
    if (c.email && !c.email->empty()) details << QStringLiteral("✉  ") + QString::fromStdString(*c.email);
    if (c.address && !c.address->empty()) details << QStringLiteral("⌖  ") + QString::fromStdString(*c.address);
    customerDetailText_->setText(details.join(QStringLiteral("\n")));
    // A full pane would squeeze the box below its lines.
    customerDetails_->setMinimumHeight(customerDetails_->sizeHint().height());
  }
}

// Runs for each edit by the user. The text is stored as a free customer name first, whatever the
// search finds, so a name that matches nobody still stays with the order.
void CartPane::customerEdited(const QString& text) {
  cart_.setCustomCustomerName(text.toStdString());
  std::vector<Customer> matches;
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  // Without an organization or any text there is no search, and the empty result closes the popup
  // below.
  if (orgId && !text.isEmpty()) {
    try {
      matches =
          searchPosCustomers(container_.read(localStorageServiceProvider)->database(), *orgId, text.toStdString());
    } catch (const std::exception&) {
      customerField_->setPlaceholderText(qtText(l10n_.errorLoadingCustomers()));
    }
  }
  // Must be read before the move on the next line, after which the vector's contents are
  // unspecified.
  const bool any = !matches.empty();
  customerOptions_->setRows(std::move(matches));
  if (!any) {
    completer_->popup()->hide();
    return;
  }
  // The panel opens under the field's left edge, as wide as it is whatever the field's width.
  completer_->complete(QRect(0, 0, CustomerOptionPanel::kWidth, customerField_->height()));
}

// Asks for a quantity and passes it to the notifier when the overlay finishes with a value. Cancel
// finishes with nullopt, which changes nothing. A typed 3 takes the route submit, finish(3.0),
// callback, updateQuantity(lineId, 3.0).
void CartPane::openQuantityDialog(const std::string& lineId, double quantity) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* field = new QLineEdit(QString::fromStdString(fixedDoubleText(quantity, 0)));
  field->setObjectName(QStringLiteral("quantityDialogField"));
  field->setPlaceholderText(qtText(l10n_.quantity()));
  column->addWidget(field);
  QLabel* refusal = PosDialogParts::plainLabel({}, theme_.textTheme.bodySmall, 400, theme_.colors.error);
  refusal->hide();
  column->addWidget(refusal);
  QPushButton* cancel = PosDialogParts::textButton(theme_, qtText(l10n_.cancel()));
  QPushButton* update = PosDialogParts::primaryButton(theme_, qtText(l10n_.update()));
  update->setObjectName(QStringLiteral("quantityDialogUpdate"));
  auto* frame = new QuellBaseDialog(qtText(l10n_.enterQuantity()), body, {cancel, update}, theme_);
  frame->fitTo(window()->width());
  QPointer<CartPane> self(this);
  // The line id arrives by reference and is copied into the callback, because the answer comes
  // after this function has returned.
  QuellDialogOverlay* overlay = QuellDialog::custom(this, frame, [self, lineId](std::optional<QVariant> answer) {
    if (self && answer) self->cart_.updateQuantity(lineId, answer->toDouble());
  });
  // With no overlay there is nothing to finish and nothing to tie the connections to.
  if (!overlay) return;
  // Outlives this function, so it captures by value. The address of l10n_ is that of the texts
  // object itself and not of a field in the pane, so it does not depend on the pane staying alive.
  auto submit = [overlay, field, refusal, l10n = &l10n_] {
    // A text that is no plain number stays in the dialog with its reason; 0 or nothing leaves the
    // line as it is (it is not removed this way).
    const DecimalEntry entry = DecimalEntry::parse(field->text().toStdString(), /*allowNegative=*/false, l10n);
    if (!entry.refusal.empty()) {
      refusal->setText(QString::fromStdString(entry.refusal));
      refusal->show();
      return;
    }
    // Reached only for text that parsed. A missing value finishes the dialog as Cancel does.
    const std::optional<double> value = quantityDialogValue(field->text().toStdString());
    overlay->finish(value ? std::optional<QVariant>(*value) : std::nullopt);
  };
  // The overlay is the context of these three connections, so they end with it and the pointers
  // they captured are not used afterwards. Enter in the field follows the same path as the update
  // button.
  connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  connect(update, &QPushButton::clicked, overlay, submit);
  connect(field, &QLineEdit::returnPressed, overlay, submit);
  field->setFocus();
}

// Lists the held carts in a dialog that stays current while it is open. Returns the overlay, or
// null when none could be opened.
QuellDialogOverlay* CartPane::showHeldOrders() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("heldOrders"));
  // 400 px tall, and at most 400 wide: the frame's own width leaves the body less, and a fixed
  // width pushed the restore and discard buttons past the dialog's edge.
  body->setFixedHeight(400);
  body->setMaximumWidth(400);
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  QPushButton* close = PosDialogParts::textButton(theme_, qtText(l10n_.close()));
  auto* frame = new QuellBaseDialog(qtText(l10n_.heldOrders()), body, {close}, theme_);
  // No answer callback is needed: restore and discard act on the cart from their own click
  // handlers, and closing carries no result.
  QuellDialogOverlay* overlay = QuellDialog::custom(this, frame, {});
  if (!overlay) return nullptr;
  connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });

  QPointer<CartPane> self(this);
  // Redraws the whole list from the cart state, at first directly and then on each cart change. It
  // is copied into the listener, so it holds plain pointers to the layout and overlay, which are
  // good only as long as the dialog exists.
  auto fill = [self, list, overlay] {
    if (!self) return;
    CartPane& pane = *self;
    while (QLayoutItem* item = list->takeAt(0)) {
      // Deferred, since discarding a cart can trigger this while the discard button in that row is
      // still inside its click signal.
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    const CartState& cart = pane.container_.read(cartProvider);
    const MoneyFormat money = posMoneyFormat(pane.container_.read(currencyProvider));
    if (cart.heldCarts.empty()) {
      auto* none = PosDialogParts::plainLabel(qtText(pane.l10n_.noHeldOrders()), pane.theme_.textTheme.bodyMedium, 400,
                                              pane.theme_.colors.onSurfaceVariant);
      none->setAlignment(Qt::AlignCenter);
      list->addWidget(none, 1);
      return;
    }
    // The position in heldCarts is the only key a row has. That works because any cart change
    // refills the list: after discarding 1 of 0, 1 and 2, the former 2 gets a new row that
    // captures 1.
    for (size_t i = 0; i < cart.heldCarts.size(); ++i) {
      const CartState& held = cart.heldCarts[i];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("heldOrder"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(8, 8, 8, 8);
      auto* text = new QVBoxLayout;
      // A held cart without a customer name is listed as a walk-in customer.
      const std::optional<std::string> name = heldCartCustomerName(held);
      text->addWidget(PosDialogParts::plainLabel(name ? QString::fromStdString(*name) : qtText(pane.l10n_.walkInCustomer()),
                                                 pane.theme_.textTheme.bodyMedium, 700, pane.theme_.colors.onSurface));
      text->addWidget(PosDialogParts::plainLabel(
          QString::fromStdString(fixedDoubleText(heldCartItemCount(held), 0) + " items • " +
                                 money.format(held.grandTotal())),
          pane.theme_.textTheme.bodySmall, 400, pane.theme_.colors.onSurfaceVariant));
      h->addLayout(text, 1);
      QToolButton* restore = iconButton(QStringLiteral("rotate-ccw"), ThemeStyle::color(pane.theme_.colors.primary),
                                         qtText(pane.l10n_.restore()), QStringLiteral("restoreHeld"));
      QToolButton* discard = iconButton(QStringLiteral("trash-2"), ThemeStyle::color(pane.theme_.colors.error),
                                         qtText(pane.l10n_.discard()), QStringLiteral("discardHeld"));
      h->addWidget(restore);
      h->addWidget(discard);
      // Closes the dialog first, then restores, so the list is not left open over the cart it has
      // just changed. The pane is checked again after finish(), before it is used.
      QObject::connect(restore, &QToolButton::clicked, overlay, [self, overlay, i] {
        overlay->finish(std::nullopt);
        if (!self) return;
        self->cart_.restoreCart(i);
        showAppToast(self, qtText(self->l10n_.orderRestored()), ToastOptions{ToastType::success, std::chrono::seconds(3), {}, {}});
      });
      // Leaves the dialog open so that several carts can be discarded in turn; the listener below
      // refills the list.
      QObject::connect(discard, &QToolButton::clicked, overlay, [self, i] {
        if (self) self->cart_.discardHeldCart(i);
      });
      list->addWidget(row);
      list->addWidget(cartDivider(pane.theme_));
    }
    list->addStretch(1);
  };
  fill();
  // Shared because two handlers need to cancel the same subscription.
  auto subscription = std::make_shared<Subscription>(container_.listen(cartProvider, [fill](const CartState&) { fill(); }));
  // Covers both ways the dialog can end: closed normally, or destroyed without closing. A
  // subscription left active would let the next cart change run fill() on a layout that no longer
  // exists. Both signals may fire for one dialog, so cancel() can be called twice.
  connect(overlay, &QuellDialogOverlay::closed, overlay, [subscription] { subscription->cancel(); });
  connect(overlay, &QObject::destroyed, this, [subscription] { subscription->cancel(); });
  return overlay;
}

}  // namespace quellix::app
