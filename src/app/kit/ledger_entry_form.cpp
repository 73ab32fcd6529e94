#include "app/kit/ledger_entry_form.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/field_in_view.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tap_frame.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/dashboard_providers.h"
#include "core/accounting/journal_providers.h"
#include "core/accounting/reports_providers.h"
#include "core/navigation/app_router.h"
#include "core/platform/auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

LedgerEntryForm::LedgerEntryForm(ProviderContainer& container, AppRouter* router, const ThemeData& theme,
                                 const AppLocalizations& l10n, Texts texts, QWidget* parent)
    : QWidget(parent), container_(container), router_(router), theme_(theme), l10n_(l10n), texts_(std::move(texts)) {
  date_ = container_.read(localStorageServiceProvider)->clock().now();
  const Parts::StateBody state = Parts::stateBody(this, theme_);
  body_ = state.stack;
  loading_ = state.loading;
  stateText_ = state.text;
  watches_.push_back(container_.listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { followOrganization(); }));
  watches_.push_back(container_.listen(orgDateFormattersProvider,
                                       [this](const std::shared_ptr<const OrgDateFormatters>&) { showDate(); }));
}

LedgerEntryForm::~LedgerEntryForm() = default;

void LedgerEntryForm::showForm(QWidget* form) {
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("ledgerEntryScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(form);
  body_->addWidget(scroll_);
  showDate();
  followOrganization();
}

void LedgerEntryForm::followOrganization() {
  if (Parts::showOrganization(container_.read(organizationProvider), {body_, loading_, stateText_},
                              texts_.noOrganization)) {
    body_->setCurrentIndex(2);
  }
}

QString LedgerEntryForm::outlineSheet(const ThemeData& theme) {
  return QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 8px; background: transparent; color: %2;")
      .arg(ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)),
           ThemeStyle::cssColor(theme.colors.onSurface));
}

QFrame* LedgerEntryForm::dateBox() {
  auto* box = new TapFrame([this] { pickDate(); });
  box->setObjectName(texts_.dateBoxName);
  setWidgetStyleSheet(box, QStringLiteral("QFrame#%1 { %2 }").arg(texts_.dateBoxName, outlineSheet(theme_)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(8, 6, 8, 6);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme_.colors.primary), 18));
  row->addWidget(calendar);
  dateText_ = Parts::label({}, theme_.textTheme.bodyLarge, QFont::Normal, theme_.colors.onSurface);
  row->addWidget(dateText_, 1);
  return box;
}

void LedgerEntryForm::showDate() {
  if (dateText_ == nullptr) return;
  dateText_->setText(Parts::text(container_.read(orgDateFormattersProvider)->formatDate(date_)));
}

void LedgerEntryForm::showRefusedField(QWidget* field, QWidget* focus) { bringFieldIntoView(scroll_, field, focus); }

void LedgerEntryForm::pickDate() {
  const auto picked = DatePickerUtils::showQuellDatePicker(this, container_, DateTime::local(2000, 1, 1), date_,
                                                           DateTime::local(2100, 1, 1));
  if (!picked) return;
  date_ = *picked;
  showDate();
}

QWidget* LedgerEntryForm::slotBox(QLabel* caption, LedgerSlot& slot) {
  auto* box = new QWidget;
  slot.holder = new QVBoxLayout(box);
  slot.holder->setContentsMargins(0, 0, 0, 0);
  slot.holder->setSpacing(8);
  slot.holder->addWidget(caption);
  slot.slot = new QWidget;
  slot.holder->addWidget(slot.slot);
  return box;
}

void LedgerEntryForm::replaceSlot(QBoxLayout* holder, QWidget*& slot, QWidget* next) {
  holder->replaceWidget(slot, next);
  slot->hide();
  slot->deleteLater();
  slot = next;
}

void LedgerEntryForm::replaceSlot(LedgerSlot& slot, QWidget* next) { replaceSlot(slot.holder, slot.slot, next); }

void LedgerEntryForm::holdSaveButton(QVBoxLayout* holder) {
  buttonHolder_ = holder;
  rebuildSaveButton();
}

void LedgerEntryForm::rebuildSaveButton() {
  CustomButton::Options options;
  options.onPressed = [this] { save(); };
  options.loading = busy_;
  options.success = true;
  options.icon = texts_.saveIcon;
  auto* next = new CustomButton(theme_, texts_.saveLabel, options);
  next->setObjectName(texts_.saveName);
  if (save_) {
    QWidget* slot = save_;
    replaceSlot(buttonHolder_, slot, next);
  } else {
    buttonHolder_->addWidget(next);
  }
  save_ = next;
}

void LedgerEntryForm::save() {
  if (busy_) return;
  if (!readyToSave()) return;
  busy_ = true;
  rebuildSaveButton();
  QPointer<LedgerEntryForm> self(this);
  ProviderContainer& container = container_;
  AppRouter* router = router_;
  const Texts texts = texts_;
  try {
    if (!container.read(authServiceProvider)->currentUser()) throw Error(texts.notLoggedIn);
    const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
    if (!orgId) throw Error(texts.organizationMissing);
    write(*orgId);
    // Every posting moves the dashboard, the journal, its ledgers and the statements.
    container.invalidate(dashboardProvider);
    container.invalidate(recentJournalEntriesProvider);
    refreshLedgers();
    container.invalidate(trialBalanceProvider);
    container.invalidate(balanceSheetProvider);
    container.invalidate(incomeStatementProvider);
    // The toast stands over the window, so it outlives this page.
    showAppToast(this, texts.saved, {.type = ToastType::success});
    if (router->canPop()) {
      router->pop();
    } else {
      router->go("/ledger");
    }
  } catch (...) {
    if (self) {
      showAppToast(this, texts.failurePrefix + Parts::failureText(std::current_exception(), l10n_),
                   {.type = ToastType::error});
    }
  }
  if (!self) return;
  busy_ = false;
  rebuildSaveButton();
}

}  // namespace quellix::app
