#include "app/vouchers/add_voucher_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <tuple>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/theme/theme_style.h"
#include "app/kit/view_parts.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/dashboard_providers.h"
#include "core/accounting/journal_providers.h"
#include "core/accounting/reports_providers.h"
#include "core/accounting/voucher_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/platform/auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/screens/vouchers/voucher_amount.h"
#include "core/screens/vouchers/voucher_form_rules.h"
#include "core/screens/vouchers/voucher_type_texts.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

// A caption that opens the date picker when tapped, like the box under it.
class TapArea : public QFrame {
 public:
  explicit TapArea(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QString outlinedInputSheet(const ThemeData& theme) {
  return QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 8px; background: transparent; color: %2;")
      .arg(ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)),
           ThemeStyle::cssColor(theme.colors.onSurface));
}

}  // namespace

AddVoucherScreen::AddVoucherScreen(const ScreenContext& context, VoucherType type, QWidget* parent)
    : QWidget(parent), context_(context), type_(type) {
  setObjectName(QStringLiteral("AddVoucherScreen"));
  date_ = context_.container->read(localStorageServiceProvider)->clock().now();
  const ThemeData& theme = *context_.theme;
  const Parts::StateBody state = Parts::stateBody(this, theme);
  body_ = state.stack;
  loading_ = state.loading;
  stateText_ = state.text;
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildForm());
  body_->addWidget(scroll);

  ProviderContainer& container = *context_.container;
  watches_.push_back(container.listen(organizationProvider,
                                      [this](const AsyncValue<std::optional<Organization>>&) { followOrganization(); }));
  watches_.push_back(container.listen(cashBankLedgersProvider,
                                      [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  watches_.push_back(
      container.listen(allLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  watches_.push_back(container.listen(currencyProvider, [this](const std::string& code) {
    amountCaption_->setText(QStringLiteral("Amount (") + Parts::text(code) + QStringLiteral(")"));
  }));
  watches_.push_back(container.listen(orgDateFormattersProvider,
                                      [this](const std::shared_ptr<const OrgDateFormatters>&) { showDate(); }));
  amountCaption_->setText(QStringLiteral("Amount (") + Parts::text(container.read(currencyProvider)) +
                          QStringLiteral(")"));
  showDate();
  rebuildPickers();
  followOrganization();
}

AddVoucherScreen::~AddVoucherScreen() = default;

QWidget* AddVoucherScreen::buildForm() {
  const ThemeData& theme = *context_.theme;
  const VoucherTypeTexts texts = VoucherTypeTexts::of(type_);
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(24, 24, 24, 24);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(20);
  const auto caption = [&](const QString& text) {
    return Parts::label(text, theme.textTheme.titleSmall, QFont::DemiBold, theme.colors.onSurface);
  };

  pickerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  pickerRow_->setSpacing(16);
  for (auto [holder, slot, text] : {std::tuple{&mainHolder_, &mainSlot_, texts.mainCaption},
                                    std::tuple{&oppositeHolder_, &oppositeSlot_, texts.oppositeCaption}}) {
    auto* box = new QWidget;
    *holder = new QVBoxLayout(box);
    (*holder)->setContentsMargins(0, 0, 0, 0);
    (*holder)->setSpacing(8);
    (*holder)->addWidget(caption(Parts::text(text)));
    *slot = new QWidget;
    (*holder)->addWidget(*slot);
    pickerRow_->addWidget(box, 1);
  }
  column->addLayout(pickerRow_);

  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(16);
  auto* amountColumn = new QVBoxLayout;
  amountColumn->setSpacing(8);
  amountCaption_ = caption({});
  amountColumn->addWidget(amountCaption_);
  amountText_ = new TextBuffer(this);
  CustomTextField::Options amountOptions;
  amountOptions.buffer = amountText_;
  amountOptions.keyboard = CustomTextField::KeyboardKind::number;
  amountOptions.hint = QStringLiteral("0.00");
  amountOptions.prefix = new QLabel;
  static_cast<QLabel*>(amountOptions.prefix)
      ->setPixmap(appIconPixmap(QStringLiteral("coins"), ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  amountOptions.validator = [this](const QString& text) -> std::optional<QString> {
    switch (VoucherAmount::check(text.toStdString()).problem) {
      case VoucherAmount::Problem::required:
        return QStringLiteral("Required");
      case VoucherAmount::Problem::invalidNumber:
        return QStringLiteral("Invalid number");
      case VoucherAmount::Problem::notPositive:
        return Parts::text(context_.l10n->mustBeGreaterThanZero());
      case VoucherAmount::Problem::none:
        break;
    }
    return std::nullopt;
  };
  amount_ = new CustomTextField(theme, amountOptions);
  amount_->setObjectName(QStringLiteral("voucherAmount"));
  amountColumn->addWidget(amount_);
  amountRow->addLayout(amountColumn, 2);

  auto* dateColumn = new QVBoxLayout;
  dateColumn->setSpacing(8);
  auto* dateCaption = new TapArea([this] { pickDate(); });
  auto* dateCaptionRow = new QVBoxLayout(dateCaption);
  dateCaptionRow->setContentsMargins(0, 0, 0, 0);
  dateCaptionRow->addWidget(caption(QStringLiteral("Date")));
  dateColumn->addWidget(dateCaption);
  auto* dateBox = new TapArea([this] { pickDate(); });
  dateBox->setObjectName(QStringLiteral("voucherDateBox"));
  dateBox->setStyleSheet(QStringLiteral("QFrame#voucherDateBox { %1 }").arg(outlinedInputSheet(theme)));
  auto* dateRow = new QHBoxLayout(dateBox);
  dateRow->setContentsMargins(8, 6, 8, 6);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.primary), 18));
  dateRow->addWidget(calendar);
  dateText_ = Parts::label({}, theme.textTheme.bodyLarge, QFont::Normal, theme.colors.onSurface);
  dateRow->addWidget(dateText_, 1);
  dateColumn->addWidget(dateBox);
  dateColumn->addStretch();
  amountRow->addLayout(dateColumn, 1);
  column->addLayout(amountRow);

  column->addWidget(caption(QStringLiteral("Reference No. (Cheque / TRN)")));
  referenceText_ = new TextBuffer(this);
  CustomTextField::Options referenceOptions;
  referenceOptions.buffer = referenceText_;
  reference_ = new CustomTextField(theme, referenceOptions);
  reference_->setObjectName(QStringLiteral("voucherReference"));
  column->addWidget(reference_);

  column->addWidget(caption(QStringLiteral("Notes / Description")));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("voucherNotes"));
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit#voucherNotes { %1 }").arg(outlinedInputSheet(theme)));
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 3 + 28);
  column->addWidget(notes_);

  auto* buttonBox = new QWidget;
  buttonHolder_ = new QVBoxLayout(buttonBox);
  buttonHolder_->setContentsMargins(0, 8, 0, 0);
  column->addWidget(buttonBox);
  rebuildSaveButton();

  pageColumn->addWidget(new QuellCard(theme, content));
  pageColumn->addStretch();
  form_ = page;
  return page;
}

void AddVoucherScreen::followOrganization() {
  if (Parts::showOrganization(context_.container->read(organizationProvider), {body_, loading_, stateText_},
                              QStringLiteral("No Organization Found"))) {
    body_->setCurrentIndex(2);
  }
}

void AddVoucherScreen::rebuildPickers() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<Ledger>>& cashBank = container.read(cashBankLedgersProvider);
  const AsyncValue<std::vector<Ledger>>& all = container.read(allLedgersProvider);
  const ThemeData& theme = *context_.theme;

  // One picker over `ledgers`, or what stands in for it while they load or when they failed.
  const auto place = [&](QVBoxLayout* holder, QWidget*& slot, SearchableDropdown*& picker,
                         const AsyncValue<std::vector<Ledger>>& source, std::vector<Ledger> ledgers,
                         std::vector<Ledger>& choices, std::optional<Ledger>& chosen) {
    QWidget* next = nullptr;
    picker = nullptr;
    if (source.hasError()) {
      next = Parts::label(QStringLiteral("Error loading ledgers"), theme.textTheme.bodyMedium, QFont::Normal,
                          theme.colors.error);
    } else if (source.valueOrNull() == nullptr) {
      next = new QuellLoadingState(theme);
    } else {
      choices = std::move(ledgers);
      SearchableDropdown::Options options;
      std::optional<int> value;
      for (size_t i = 0; i < choices.size(); ++i) {
        options.labels << Parts::text(choices[i].name);
        if (chosen && choices[i].id == chosen->id) value = static_cast<int>(i);
      }
      options.value = value;
      options.hint = QStringLiteral("Search account...");
      options.filter = [&choices](int index, const QString& typed) {
        return VoucherFormRules::matches(choices.at(static_cast<size_t>(index)), typed.toStdString());
      };
      options.onChanged = [&choices, &chosen](std::optional<int> index) {
        if (index && *index >= 0 && static_cast<size_t>(*index) < choices.size()) {
          chosen = choices[static_cast<size_t>(*index)];
        } else {
          chosen.reset();
        }
      };
      picker = new SearchableDropdown(theme, options);
      next = picker;
    }
    holder->replaceWidget(slot, next);
    slot->hide();
    slot->deleteLater();
    slot = next;
  };

  const std::vector<Ledger> cashBankList = cashBank.valueOrNull() ? *cashBank.valueOrNull() : std::vector<Ledger>{};
  const std::vector<Ledger> allList = all.valueOrNull() ? *all.valueOrNull() : std::vector<Ledger>{};
  place(mainHolder_, mainSlot_, mainPicker_, cashBank, cashBankList, mainChoices_, main_);
  const AsyncValue<std::vector<Ledger>>& oppositeSource = type_ == VoucherType::contra ? cashBank : all;
  place(oppositeHolder_, oppositeSlot_, oppositePicker_, oppositeSource,
        VoucherFormRules::oppositeChoices(type_, allList, cashBankList), oppositeChoices_, opposite_);
  if (mainPicker_) mainPicker_->setObjectName(QStringLiteral("mainLedgerPicker"));
  if (oppositePicker_) oppositePicker_->setObjectName(QStringLiteral("oppositeLedgerPicker"));
}

void AddVoucherScreen::chooseMain(int64_t ledgerId) {
  for (size_t i = 0; i < mainChoices_.size(); ++i) {
    if (mainChoices_[i].id == ledgerId && mainPicker_) {
      mainPicker_->setValue(static_cast<int>(i));
      main_ = mainChoices_[i];
    }
  }
}

void AddVoucherScreen::chooseOpposite(int64_t ledgerId) {
  for (size_t i = 0; i < oppositeChoices_.size(); ++i) {
    if (oppositeChoices_[i].id == ledgerId && oppositePicker_) {
      oppositePicker_->setValue(static_cast<int>(i));
      opposite_ = oppositeChoices_[i];
    }
  }
}

void AddVoucherScreen::rebuildSaveButton() {
  const ThemeData& theme = *context_.theme;
  CustomButton::Options options;
  options.onPressed = [this] { save(); };
  options.loading = busy_;
  options.success = true;
  options.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
  auto* next = new CustomButton(theme, Parts::text(VoucherTypeTexts::saveButtonLabel(type_)), options);
  next->setObjectName(QStringLiteral("saveVoucher"));
  if (save_) {
    buttonHolder_->replaceWidget(save_, next);
    save_->hide();
    save_->deleteLater();
  } else {
    buttonHolder_->addWidget(next);
  }
  save_ = next;
}

void AddVoucherScreen::showDate() {
  dateText_->setText(Parts::text(context_.container->read(orgDateFormattersProvider)->formatDate(date_)));
}

void AddVoucherScreen::pickDate() {
  const auto picked = DatePickerUtils::showQuellDatePicker(this, *context_.container, DateTime::local(2000, 1, 1), date_,
                                                           DateTime::local(2100, 1, 1));
  if (!picked) return;
  date_ = *picked;
  showDate();
}

void AddVoucherScreen::arrangePickers() {
  if (pickerRow_ == nullptr) return;
  // The card spans the page less its margins and padding.
  pickerRow_->setDirection(width() - 80 > 600 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void AddVoucherScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangePickers();
}

void AddVoucherScreen::save() {
  if (busy_) return;
  if (!amount_->validate()) return;
  switch (VoucherFormRules::checkLedgers(main_, opposite_)) {
    case VoucherFormRules::LedgerProblem::missing:
      showAppToast(this, QStringLiteral("Please select both accounts"), {.type = ToastType::warning});
      return;
    case VoucherFormRules::LedgerProblem::same:
      showAppToast(this, QStringLiteral("Cannot select the same account for both fields"), {.type = ToastType::error});
      return;
    case VoucherFormRules::LedgerProblem::none:
      break;
  }
  busy_ = true;
  rebuildSaveButton();
  QPointer<AddVoucherScreen> self(this);
  ProviderContainer& container = *context_.container;
  AppRouter* router = context_.router;
  try {
    if (!container.read(authServiceProvider)->currentUser()) throw Error("User not logged in");
    const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
    if (!orgId) throw Error("Organization context missing");
    VoucherFormRules::Input input;
    input.orgId = *orgId;
    input.type = type_;
    input.date = date_;
    input.amount = VoucherAmount::check(amount_->text().toStdString()).value;
    input.mainLedgerId = main_->id;
    input.oppositeLedgerId = opposite_->id;
    input.reference = reference_->text().toStdString();
    input.notes = notes_->toPlainText().toStdString();
    Voucher voucher = VoucherFormRules::buildVoucher(input);
    container.read(voucherServiceProvider)->createVoucher(voucher);

    container.invalidate(dashboardProvider);
    container.invalidate(recentJournalEntriesProvider);
    container.invalidate(allLedgersProvider);
    container.invalidate(cashBankLedgersProvider);
    container.invalidate(trialBalanceProvider);
    container.invalidate(balanceSheetProvider);
    container.invalidate(incomeStatementProvider);
    // The toast stands over the window, so it outlives this page.
    showAppToast(this, Parts::text(VoucherTypeTexts::savedMessage(type_)), {.type = ToastType::success});
    if (router->canPop()) {
      router->pop();
    } else {
      router->go("/ledger");
    }
  } catch (...) {
    if (self) showAppToast(this, QStringLiteral("Error: ") + Parts::failureText(std::current_exception()),
                           {.type = ToastType::error});
  }
  if (!self) return;
  busy_ = false;
  rebuildSaveButton();
}

}  // namespace quellix::app
