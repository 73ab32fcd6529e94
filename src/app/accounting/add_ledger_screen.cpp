/*
 * Lets the user describe a new ledger and stores it through the accounting service. The widgets
 * write each edit into one form object, which also supplies the validation messages and the
 * finished ledger, so the form and not the widgets is what gets saved. Choosing a type stores it,
 * redraws both drop-downs and reads that type's groups; choosing a group stores it and redraws
 * them again. Creating checks the name and group first, then saves, marks the type's ledger list
 * as stale and leaves the page.
 */
#include "app/accounting/add_ledger_screen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/field_in_view.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

QLabel* ledgerCaption(const ThemeData& theme, const QString& text) {
  auto* caption = new QLabel(text);
  applyKitText(caption, theme.textTheme.bodyMedium, QFont::DemiBold, theme.colors.onSurface);
  return caption;
}

}  // namespace

// Lays out the form inside a scroll area and wires each input to the form object. The holders for
// the two drop-downs start empty and are filled at the end by rebuildDropdowns(), which needs them
// to exist.
AddLedgerScreen::AddLedgerScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("AddLedgerScreen"));
  const ThemeData& theme = *context.theme;

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("addLedgerScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("addLedgerPage"));
  setWidgetStyleSheet(
      page, QStringLiteral("#addLedgerPage { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  scroll_->setWidget(page);
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(24, 24, 24, 24);

  auto* formWidget = new QWidget;
  formWidget->setMinimumWidth(560);
  formWidget->setMaximumWidth(720);
  auto* column = new QVBoxLayout(formWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* heading = new QLabel(QStringLiteral("Account Details"));
  TextStyle headingStyle = theme.textTheme.titleLarge;
  headingStyle.size = 18;
  applyKitText(heading, headingStyle, QFont::Bold, theme.colors.onSurface);
  column->addWidget(heading);
  column->addSpacing(8);

  CustomTextField::Options nameOptions;
  nameOptions.label = QStringLiteral("Ledger Name");
  nameOptions.hint = QStringLiteral("e.g. Office Rent, HDFC Bank");
  nameOptions.onChanged = [this](const QString& text) { form_.name = text.toStdString(); };
  // Ignores the text it is given and asks the form, which onChanged keeps up to date. The two
  // callbacks belong together: without the first, this would judge an old name.
  nameOptions.validator = [this](const QString&) -> std::optional<QString> {
    if (auto error = form_.nameError()) return LedgerUiParts::text(*error);
    return std::nullopt;
  };
  name_ = new CustomTextField(theme, nameOptions);
  column->addWidget(name_);

  // The drop-downs carry their captions ("Account Type", "Under Group") themselves.
  typeHolder_ = new QVBoxLayout;
  column->addLayout(typeHolder_);
  // The group's picker and its message stand in one box, so that both come into view together.
  groupBox_ = new QWidget;
  auto* groupColumn = new QVBoxLayout(groupBox_);
  groupColumn->setContentsMargins(0, 0, 0, 0);
  groupColumn->setSpacing(column->spacing());
  groupHolder_ = new QVBoxLayout;
  groupColumn->addLayout(groupHolder_);
  // Stays hidden until create() finds a problem with the group; chooseGroup() hides it again.
  groupError_ = new QLabel;
  groupError_->setObjectName(QStringLiteral("groupError"));
  applyKitText(groupError_, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  groupError_->hide();
  groupColumn->addWidget(groupError_);
  column->addWidget(groupBox_);

  column->addWidget(ledgerCaption(theme, QStringLiteral("Opening Balance")));
  auto* explanation =
      new WrappingLabel(QStringLiteral("Positive = Normal Balance (Debit for Assets/Expenses, Credit for Liabilities/Income)."));
  TextStyle explanationStyle = theme.textTheme.bodySmall;
  explanationStyle.size = 12;
  applyKitText(explanation, explanationStyle, std::nullopt, theme.colors.secondary);
  column->addWidget(explanation);
  auto* officePicture = new QLabel;
  officePicture->setPixmap(
      LedgerUiParts::picturePixmap("assets/ui_icons/office.png", ThemeStyle::color(theme.colors.secondary), 24));
  CustomTextField::Options openingOptions;
  openingOptions.hint = QStringLiteral("0.00");
  openingOptions.keyboard = CustomTextField::KeyboardKind::number;
  openingOptions.prefix = officePicture;
  openingOptions.onChanged = [this](const QString& text) { form_.openingBalance = text.toStdString(); };
  opening_ = new CustomTextField(theme, openingOptions);
  column->addWidget(opening_);

  column->addWidget(ledgerCaption(theme, QStringLiteral("Notes (Optional)")));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("ledgerNotes"));
  // Room for three lines of text plus 20 pixels for frame and margins: a line spacing of 16 gives
  // a height of 68.
  notes_->setFixedHeight(3 * notes_->fontMetrics().lineSpacing() + 20);
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] { form_.notes = notes_->toPlainText().toStdString(); });
  column->addWidget(notes_);
  column->addSpacing(12);

  CustomButton::Options createOptions;
  createOptions.onPressed = [this] { create(); };
  createOptions.success = true;
  createOptions.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
  create_ = new CustomButton(theme, QStringLiteral("Create Ledger"), createOptions);
  create_->setObjectName(QStringLiteral("createLedger"));
  column->addWidget(create_);

  pageColumn->addWidget(new QuellCard(theme, formWidget), 0, Qt::AlignHCenter | Qt::AlignTop);
  pageColumn->addStretch();

  // The first call is not redundant: fetchGroups() returns without redrawing when there is no
  // organisation, and the page would then have no drop-downs.
  rebuildDropdowns();
  fetchGroups();
}

// Replaces both drop-downs with new ones made from the form's present state, as their items and
// selection are passed in at construction. Call it after each change to the form's type, group or
// list of groups.
void AddLedgerScreen::rebuildDropdowns() {
  const ThemeData& theme = *context_.theme;
  // The old drop-downs may be the ones reporting a choice right now: they go once that returns.
  for (QuellDropdown* old : {typeDropdown_, groupDropdown_}) {
    // Both pointers are null on the first call, made by the constructor.
    if (!old) continue;
    old->hide();
    // Detaching takes the old widget out of its holder's layout at once. Otherwise it would keep
    // its place beside the new one until the deferred deletion runs.
    old->setParent(nullptr);
    old->deleteLater();
  }
  typeDropdown_ = QuellDropdown::of<AccountType>(
      theme, QStringLiteral("Account Type"), NewLedgerForm::accountTypes(), form_.type(),
      [](const AccountType& type) { return LedgerUiParts::text(NewLedgerForm::typeLabel(type)); },
      [this](const AccountType& type) { chooseType(type); });
  typeDropdown_->setObjectName(QStringLiteral("accountTypeDropdown"));
  typeHolder_->addWidget(typeDropdown_);
  // Shown explicitly, because Qt does not at once show a child added to a parent that is already
  // on screen.
  typeDropdown_->show();

  QStringList groupLabels;
  // Stays -1 when no group is chosen or the chosen one is not on offer. Groups are matched by id,
  // so two groups with the same name are not confused.
  int current = -1;
  for (std::size_t i = 0; i < form_.groups().size(); ++i) {
    groupLabels << LedgerUiParts::text(form_.groups()[i].name);
    if (form_.group() && form_.groups()[i].id == form_.group()->id) current = static_cast<int>(i);
  }
  groupDropdown_ = new QuellDropdown(theme, QStringLiteral("Under Group"), groupLabels, current,
                                     form_.group() ? LedgerUiParts::text(form_.group()->name) : QString(),
                                     [this](int index) { chooseGroup(index); });
  groupDropdown_->setObjectName(QStringLiteral("groupDropdown"));
  groupHolder_->addWidget(groupDropdown_);
  groupDropdown_->show();
}

// Reads the groups for the form's present type and redraws the drop-downs. A failed read is
// swallowed but still redraws; a missing organisation returns before that, so callers redraw
// beforehand.
void AddLedgerScreen::fetchGroups() {
  try {
    ProviderContainer& container = *context_.container;
    const std::optional<Organization> organization = container.read(localStorageServiceProvider)->getOrganization();
    if (!organization) return;
    form_.setGroups(container.read(accountingServiceProvider)->getAccountGroupsByType(organization->orgId, form_.type()));
  } catch (const std::exception&) {
    // The groups on offer stay as they were.
  }
  rebuildDropdowns();
}

// The form takes the type first, since both later steps read it from there. The redraw before the
// read shows the new type even if no groups can be fetched.
void AddLedgerScreen::chooseType(AccountType type) {
  form_.setType(type);
  rebuildDropdowns();
  fetchGroups();
}

void AddLedgerScreen::chooseGroup(int index) {
  // The negative test must come first: -1 cast to an unsigned type would become a huge number. The
  // index refers to the list the drop-down was built from, which is why a change of groups has to
  // be followed by a rebuild.
  if (index < 0 || static_cast<std::size_t>(index) >= form_.groups().size()) return;
  form_.chooseGroup(form_.groups()[static_cast<std::size_t>(index)]);
  groupError_->hide();
  rebuildDropdowns();
}

// Validates, saves and leaves the page. On failure it shows a toast and keeps the page with its
// input, so the user can try again.
void AddLedgerScreen::create() {
  if (busy_) return;
  // Both checks run before either one returns, so a missing name and a missing group are marked in
  // the same press.
  const bool nameValid = name_->validate();
  const std::optional<std::string> groupProblem = form_.groupError();
  groupError_->setText(groupProblem ? LedgerUiParts::text(*groupProblem) : QString());
  groupError_->setVisible(groupProblem.has_value());
  // The button stands at the foot of the form, the fields it refused above it: the first refused
  // one comes into view.
  if (!nameValid) {
    bringFieldIntoView(scroll_, name_, name_->input());
    return;
  }
  if (groupProblem) {
    bringFieldIntoView(scroll_, groupBox_);
    return;
  }

  // From here until the outcome is known a second call returns at once, so one ledger is not
  // created twice.
  busy_ = true;
  // Turns null if the screen is destroyed during the calls below. Members may be touched
  // afterwards only once this has been tested.
  QPointer<AddLedgerScreen> alive(this);
  try {
    ProviderContainer& container = *context_.container;
    const std::optional<Organization> organization = container.read(localStorageServiceProvider)->getOrganization();
    // Caught below like a failure of the service, so it too ends up as an error toast.
    if (!organization) throw Error("Organization not found");
    Ledger ledger = form_.toLedger(organization->orgId);
    container.read(accountingServiceProvider)->createLedger(ledger);
    if (alive) {
      // Marks the cached ledgers of this type as out of date, so that lists of that type pick up
      // the new one.
      container.invalidate(ledgersByTypeProvider(form_.type()));
      showAppToast(this, QStringLiteral("Ledger created successfully"), {.type = ToastType::success});
      // Cleared before navigating, because leaving the page may destroy the screen; the return
      // then keeps the last line from touching it. If there is no page to go back to, the hub is
      // opened instead.
      busy_ = false;
      if (!context_.router->pop()) context_.router->go("/ledger");
      return;
    }
  } catch (...) {
    if (alive) {
      showAppToast(this,
                   QStringLiteral("Error: ") + LedgerUiParts::failureText(std::current_exception(), *context_.l10n),
                   {.type = ToastType::error});
    }
  }
  // Reached with a living screen only after a failure. Without the reset, create() would ignore
  // each further press.
  if (alive) busy_ = false;
}

}  // namespace quellix::app
