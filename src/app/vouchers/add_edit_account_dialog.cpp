#include "app/vouchers/add_edit_account_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "app/vouchers/ledger_has_transactions_dialog.h"
#include "core/accounting/accounting_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/vouchers/account_dialog_rules.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

QString segmentSheet(const ThemeData& theme) {
  return QStringLiteral(
             "QPushButton { background: transparent; color: %1; border: 1px solid %2; padding: 10px; font-weight: 600; }"
             " QPushButton:checked { background: %3; color: %4; }")
      .arg(ThemeStyle::cssColor(theme.colors.onSurface),
           ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)),
           ThemeStyle::cssColor(theme.colors.primaryContainer), ThemeStyle::cssColor(theme.colors.onPrimaryContainer));
}

QPushButton* dialogButton(const QString& label, Argb fill, Argb content, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(button,
                      QStringLiteral("QPushButton#%1 { background: %2; color: %3; border: none; border-radius: 12px;"
                                     " padding: 12px 20px; font-weight: 600; }")
                          .arg(name, ThemeStyle::cssColor(fill), ThemeStyle::cssColor(content)));
  return button;
}

}  // namespace

AddEditAccountDialog::AddEditAccountDialog(const ScreenContext& context, std::string orgId,
                                           std::optional<Ledger> ledger, std::function<void()> changed,
                                           QWidget* screen)
    : context_(context),
      orgId_(std::move(orgId)),
      ledger_(std::move(ledger)),
      changed_(std::move(changed)),
      screen_(screen) {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  const AccountDialogRules::Fields fields = AccountDialogRules::initialFields(ledger_);
  isBank_ = fields.isBank;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  if (!isEditing()) {
    auto* selector = new QHBoxLayout;
    selector->setSpacing(0);
    cash_ = new QPushButton(Parts::text(l10n.cash()));
    bank_ = new QPushButton(Parts::text(l10n.bank()));
    cash_->setIcon(appIcon(QStringLiteral("banknote"), ThemeStyle::color(theme.colors.onSurface)));
    bank_->setIcon(appIcon(QStringLiteral("landmark"), ThemeStyle::color(theme.colors.onSurface)));
    for (QPushButton* segment : {cash_, bank_}) {
      segment->setCheckable(true);
      segment->setCursor(Qt::PointingHandCursor);
      setWidgetStyleSheet(segment, segmentSheet(theme));
      selector->addWidget(segment, 1);
    }
    cash_->setObjectName(QStringLiteral("cashSegment"));
    bank_->setObjectName(QStringLiteral("bankSegment"));
    connect(cash_, &QPushButton::clicked, this, [this] { setBank(false); });
    connect(bank_, &QPushButton::clicked, this, [this] { setBank(true); });
    column->addLayout(selector);
  }

  const auto field = [&](const QString& label, const std::string& text, std::optional<QString> required) {
    CustomTextField::Options options;
    options.label = label;
    if (required) {
      options.validator = [message = *required](const QString& value) -> std::optional<QString> {
        if (value.isEmpty()) return message;
        return std::nullopt;
      };
    }
    auto* input = new CustomTextField(theme, options);
    input->input()->setText(Parts::text(text));
    column->addWidget(input);
    return input;
  };
  name_ = field(Parts::text(l10n.name()), fields.name, Parts::text(l10n.nameRequired()));
  bankName_ = field(Parts::text(l10n.bankName()), fields.bankName, Parts::text(l10n.requiredField()));
  accountNumber_ = field(Parts::text(l10n.accountNumber()), fields.accountNumber, Parts::text(l10n.requiredField()));

  column->addWidget(Parts::label(Parts::text(l10n.openingBalance()), theme.textTheme.bodyMedium, QFont::DemiBold,
                                 theme.colors.onSurface));
  CustomTextField::Options balanceOptions;
  balanceOptions.hint = QStringLiteral("0.00");
  balanceOptions.keyboard = CustomTextField::KeyboardKind::number;
  balanceOptions.prefix = Parts::label(Parts::text(context_.container->read(currencySymbolProvider)),
                                       theme.textTheme.bodyLarge, QFont::Medium, theme.colors.onSurfaceVariant);
  openingBalance_ = new CustomTextField(theme, balanceOptions);
  openingBalance_->input()->setText(Parts::text(fields.openingBalance));
  openingBalance_->setEnabled(!isEditing());
  column->addWidget(openingBalance_);

  if (isEditing()) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("currentBalanceBox"));
    setWidgetStyleSheet(box, QStringLiteral("QFrame#currentBalanceBox { background: %1; border-radius: 8px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.08))));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    auto* info = new QLabel;
    info->setPixmap(appIconPixmap(QStringLiteral("info"), ThemeStyle::color(theme.colors.primary), 18));
    row->addWidget(info);
    const auto money = context_.container->read(orgMoneyFormattersProvider);
    auto* current = Parts::label(Parts::text(l10n.currentBalance(money->format(ledger_->currentBalance))),
                                 theme.textTheme.bodyMedium, QFont::Medium, theme.colors.onSurface);
    current->setObjectName(QStringLiteral("currentBalanceText"));
    row->addWidget(current, 1);
    column->addWidget(box);
    delete_ = dialogButton(Parts::text(l10n.delete_()), kTransparent, theme.colors.error, QStringLiteral("deleteAccount"));
    connect(delete_, &QPushButton::clicked, this, [this] { requestDelete(); });
  }
  cancel_ = dialogButton(Parts::text(l10n.cancel()), kTransparent, theme.colors.onSurface, QStringLiteral("cancelAccount"));
  connect(cancel_, &QPushButton::clicked, this, [this] { closeDialog(); });
  save_ = dialogButton(Parts::text(l10n.save()), theme.customColors.success, kWhite, QStringLiteral("saveAccount"));
  save_->setIcon(appIcon(QStringLiteral("save"), Qt::white));
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  showKind();
}

QuellDialogOverlay* AddEditAccountDialog::open(QWidget* screen, const ScreenContext& context, std::string orgId,
                                               std::optional<Ledger> ledger, std::function<void()> changed) {
  const bool editing = ledger.has_value();
  auto* content = new AddEditAccountDialog(context, std::move(orgId), std::move(ledger), std::move(changed), screen);
  std::vector<QWidget*> actions;
  if (content->deleteButton()) actions.push_back(content->deleteButton());
  actions.push_back(content->cancelButton());
  actions.push_back(content->saveButton());
  const AppLocalizations& l10n = *context.l10n;
  auto* frame = new QuellBaseDialog(Parts::text(editing ? l10n.editAccount() : l10n.addAccount()), content, actions,
                                    *context.theme);
  frame->setFixedWidth(400);
  return QuellDialog::custom(screen, frame, {});
}

void AddEditAccountDialog::setBank(bool bank) {
  if (isEditing()) return;
  isBank_ = bank;
  showKind();
}

void AddEditAccountDialog::showKind() {
  if (cash_) cash_->setChecked(!isBank_);
  if (bank_) bank_->setChecked(isBank_);
  name_->setVisible(!isBank_);
  bankName_->setVisible(isBank_);
  accountNumber_->setVisible(isBank_);
  // The dialog's frame sizes itself from its scroll area, which keeps the size its content had
  // when it was set: another kind shows other fields, so the content is set again.
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(up);
    if (area == nullptr || area->widget() != this) continue;
    area->takeWidget();
    area->setWidget(this);
    show();
    area->updateGeometry();
    break;
  }
}

void AddEditAccountDialog::closeDialog() { QuellDialog::close(this); }

void AddEditAccountDialog::save() {
  const bool fieldsValid = isBank_ ? (bankName_->validate() & accountNumber_->validate()) : name_->validate();
  if (!fieldsValid) return;
  AccountDialogRules::Fields fields;
  fields.isBank = isBank_;
  fields.name = name_->text().toStdString();
  fields.bankName = bankName_->text().toStdString();
  fields.accountNumber = accountNumber_->text().toStdString();
  fields.openingBalance = openingBalance_->text().toStdString();

  QPointer<AddEditAccountDialog> self(this);
  const std::shared_ptr<AccountingService> accounting = context_.container->read(accountingServiceProvider);
  try {
    bool stored = true;
    if (isEditing()) {
      // An edit keeps the account's group, but is refused as an addition is when there is none.
      stored = AccountDialogRules::groupForNewAccount(accounting->getAccountGroupsByType(orgId_, AccountType::asset))
                   .has_value();
      if (stored) {
        Ledger edited = AccountDialogRules::editedLedger(*ledger_, fields);
        accounting->updateLedger(edited);
      }
    } else {
      stored = AccountDialogRules::createAccount(*accounting, orgId_, fields).has_value();
    }
    if (!stored) {
      showAppToast(this, Parts::text(context_.l10n->noAssetGroupsFound()), {.type = ToastType::error});
      return;
    }
  } catch (const std::exception& e) {
    if (self) {
      showAppToast(this, Parts::text(AccountDialogRules::withoutExceptionPrefix(e.what())), {.type = ToastType::error});
    }
    return;
  }
  if (!self) return;
  if (changed_) changed_();
  if (self) closeDialog();
}

void AddEditAccountDialog::requestDelete() {
  if (!isEditing()) return;
  const std::shared_ptr<AccountingService> accounting = context_.container->read(accountingServiceProvider);
  std::optional<LedgerHasTransactionsException> refusal;
  try {
    refusal = accounting->ledgerHasRealTransactions(ledger_->id);
  } catch (...) {
    // Asking failed: the deletion itself refuses or fails with its own message.
  }
  if (refusal) {
    const ScreenContext context = context_;
    QPointer<QWidget> screen(screen_);
    closeDialog();
    if (screen) LedgerHasTransactionsDialog::open(screen, context, *refusal);
    return;
  }
  const AppLocalizations& l10n = *context_.l10n;
  QuellDialog::ConfirmationOptions options;
  options.cancelText = Parts::text(l10n.cancel());
  options.isDestructive = true;
  QPointer<AddEditAccountDialog> self(this);
  QuellDialog::confirmation(this, Parts::text(l10n.deleteAccount()), Parts::text(l10n.deleteAccountConfirm()),
                            Parts::text(l10n.delete_()), options, [self](std::optional<bool> confirmed) {
                              if (self && confirmed == true) self->deleteConfirmed();
                            });
}

void AddEditAccountDialog::deleteConfirmed() {
  const ScreenContext context = context_;
  QPointer<QWidget> screen(screen_);
  QPointer<AddEditAccountDialog> self(this);
  try {
    context_.container->read(accountingServiceProvider)->deleteLedger(ledger_->id);
  } catch (const LedgerHasTransactionsException& refusal) {
    closeDialog();
    if (screen) LedgerHasTransactionsDialog::open(screen, context, refusal);
    return;
  } catch (const std::exception& e) {
    showAppToast(this, Parts::text(AccountDialogRules::withoutExceptionPrefix(e.what())), {.type = ToastType::error});
    return;
  }
  if (changed_) changed_();
  if (self) closeDialog();
  if (screen) showAppToast(screen, Parts::text(context.l10n->accountDeletedSuccess()), {.type = ToastType::success});
}

}  // namespace quellix::app
