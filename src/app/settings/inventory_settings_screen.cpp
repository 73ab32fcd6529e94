/*
 * Shows the tiles for units and categories once an organisation is known, and a loading page until
 * then. Both dialogs share the same members for the input, the chips and the empty text, which
 * dialogContent() sets anew at each opening, so one dialog at a time may be open and kind_ tells
 * the shared actions which it is. Unit edits change draft_, showUnits() redraws the chips from it,
 * and saveDialog() stores the list. Category edits are handed over at once, and the chips follow
 * when categoryWatch_ delivers a new list.
 */
#include "app/kit/wrapping_label.h"
#include "app/settings/inventory_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/settings_chip_list.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_scroll_page.h"
#include "app/settings/settings_tile.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/product_category_service.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/settings/custom_category_entry.h"
#include "core/screens/settings/custom_units_draft.h"
#include "core/state/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

// The values are stack indexes, so they must match the order in which the constructor adds the
// pages.
enum InventorySettingsPage { kInventoryWaiting = 0, kInventoryRows = 1 };

// Folds two cases into nullopt: the provider has no value yet, or it has one that holds no
// organisation. Callers treat both as "not ready".
std::optional<Organization> inventorySettingsOrganization(ProviderContainer& container) {
  const std::optional<Organization>* value = container.read(organizationProvider).valueOrNull();
  if (value == nullptr) return std::nullopt;
  return *value;
}

// Words start with a capital as they are typed; a later correction to lower case stays.
void capitaliseTypedWord(QLineEdit* input, const QString& text) {
  // The character just typed sits left of the cursor: in "special t" the cursor is at 9, so index
  // 8 is checked, and the space at 7 makes it "special T". Pasting "tyre" checks the final "e",
  // which follows a letter, so nothing changes.
  const int typed = input->cursorPosition() - 1;
  if (typed < 0 || typed >= text.size() || !text.at(typed).isLower()) return;
  if (typed > 0 && !text.at(typed - 1).isSpace()) return;
  QString changed = text;
  changed[typed] = changed.at(typed).toUpper();
  // setText() moves the cursor to the end, so its place is kept and put back for typing in the
  // middle of the text.
  const int cursor = input->cursorPosition();
  input->setText(changed);
  input->setCursorPosition(cursor);
}

}  // namespace

// Builds both pages once; later changes of the organisation only switch between them. The closing
// rebuild() picks the page for the value that is already there.
InventorySettingsScreen::InventorySettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("InventorySettingsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  // Added first to take index 0, kInventoryWaiting; the scroll area with the tiles follows as
  // index 1.
  stack_->addWidget(new QuellLoadingState(theme_));
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  const AppLocalizations& l10n = *context_.l10n;
  units_ = new SettingsTile(theme_, catalogueText(l10n.customUnits()),
                            {.subtitle = catalogueText(l10n.customUnitsSubtitle()),
                             .iconName = QStringLiteral("scale"),
                             .onTap = [this] { openUnitsDialog(); }});
  categories_ = new SettingsTile(theme_, QStringLiteral("Custom Categories"),
                                 {.subtitle = QStringLiteral("Manage custom categories for inventory items"),
                                  .iconName = QStringLiteral("tag"),
                                  .onTap = [this] { openCategoriesDialog(); }});
  units_->setObjectName(QStringLiteral("customUnitsTile"));
  column->addWidget(new SettingsContainer(theme_, SettingsContainer::withDividers(theme_, {units_, categories_})));
  column->addStretch(1);
  stack_->addWidget(settingsScrollArea(page));
  outer->addWidget(stack_);

  // The subscription is kept in a member so that the listener, which captures this, is held no
  // longer than the screen.
  subscriptions_.push_back(context_.container->listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { rebuild(); }));
  rebuild();
}

// Defined here because the header only forward-declares CustomUnitsDraft, and unique_ptr needs the
// complete type to delete it.
InventorySettingsScreen::~InventorySettingsScreen() = default;

// These three read QPointers, which turn null by themselves when the widget is destroyed, so no
// code has to clear them.
QuellDialogOverlay* InventorySettingsScreen::dialog() const { return dialog_.data(); }
QLineEdit* InventorySettingsScreen::dialogInput() const { return input_.data(); }
SettingsChipList* InventorySettingsScreen::dialogChips() const { return chips_.data(); }

void InventorySettingsScreen::rebuild() {
  stack_->setCurrentIndex(inventorySettingsOrganization(*context_.container) ? kInventoryRows : kInventoryWaiting);
}

// Builds the body common to both dialogs and points input_, chips_ and emptyText_ at the new
// widgets. It must run before showUnits() or showCategories(), which fill them. The returned
// widget has no parent; the caller hands it to the dialog.
QWidget* InventorySettingsScreen::dialogContent(const QString& lead, const QString& hint, const QString& empty) {
  auto* content = new QWidget;
  content->setMinimumWidth(340);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* leadLabel = new WrappingLabel(lead);
  applyKitText(leadLabel, theme_.textTheme.bodyMedium, std::nullopt, theme_.colors.onSurfaceVariant);
  column->addWidget(leadLabel);
  column->addSpacing(16);

  auto* entry = new QHBoxLayout;
  entry->setSpacing(8);
  input_ = new QLineEdit;
  input_->setObjectName(QStringLiteral("inventorySettingsInput"));
  input_->setPlaceholderText(hint);
  // Enter in the field and the "Add" button lead to the same action.
  connect(input_, &QLineEdit::returnPressed, this, [this] { addFromDialog(); });
  entry->addWidget(input_, 1);
  auto* add = new CustomButton(theme_, QStringLiteral("Add"),
                               {.onPressed = [this] { addFromDialog(); },
                                .icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme_.colors.onPrimary))});
  add->setObjectName(QStringLiteral("inventorySettingsAdd"));
  entry->addWidget(add);
  column->addLayout(entry);
  column->addSpacing(16);

  chips_ = new SettingsChipList(theme_, [this](int row) { removeFromDialog(row); });
  column->addWidget(chips_);
  auto* emptyLabel = new QLabel(empty);
  emptyLabel->setObjectName(QStringLiteral("inventorySettingsEmpty"));
  emptyLabel->setAlignment(Qt::AlignCenter);
  QFont italic = emptyLabel->font();
  italic.setItalic(true);
  emptyLabel->setFont(italic);
  emptyLabel->setContentsMargins(0, 16, 0, 16);
  emptyText_ = emptyLabel;
  column->addWidget(emptyLabel);
  return content;
}

// Does nothing without an organisation or while a dialog is open, as a second one would take over
// the shared members. The draft must exist before showUnits() reads it.
void InventorySettingsScreen::openUnitsDialog() {
  const std::optional<Organization> organization = inventorySettingsOrganization(*context_.container);
  if (!organization || dialog_) return;
  kind_ = DialogKind::units;
  saving_ = false;
  draft_ = std::make_unique<CustomUnitsDraft>(organization->customUnits);
  QWidget* content = dialogContent(QStringLiteral("Add and manage custom units that are not in the default list."),
                                   QStringLiteral("e.g., Sack, Carton, Pair"), QStringLiteral("No custom units added yet."));
  showUnits();
  // The dialog's callbacks hold a QPointer instead of this, so they do nothing if the screen is
  // destroyed before they run.
  QPointer<InventorySettingsScreen> self(this);
  dialog_ = QuellDialog::form(
      this, catalogueText(context_.l10n->customUnits()), content, [self] { if (self) self->saveDialog(); },
      [self](std::optional<QVariant>) {
        if (self) self->draft_.reset();
      });
}

void InventorySettingsScreen::openCategoriesDialog() {
  const std::optional<Organization> organization = inventorySettingsOrganization(*context_.container);
  if (!organization || dialog_) return;
  kind_ = DialogKind::categories;
  // The id is fixed at opening, so additions and the watch stay with this organisation even if the
  // provider changes while the dialog is open.
  dialogOrgId_ = organization->orgId;
  QWidget* content =
      dialogContent(QStringLiteral("Add and manage custom categories that are not in the default list."),
                    QStringLiteral("e.g., Special Tyres"), QStringLiteral("No custom categories added yet."));
  // textEdited reports only the user's edits, so the setText() inside capitaliseTypedWord() does
  // not call it again.
  connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) { capitaliseTypedWord(input_, text); });
  // Shows the empty text until the watch delivers its first list, and drops the rows left from an
  // earlier opening.
  showCategories({});
  QPointer<InventorySettingsScreen> self(this);
  dialog_ = QuellDialog::form(
      this, QStringLiteral("Custom Categories"), content, [self] { if (self) self->saveDialog(); },
      [self](std::optional<QVariant>) {
        if (self) self->categoryWatch_ = Subscription();
      });
  // Each delivered list replaces the chips. The close callback above assigns an empty Subscription
  // to end the watch with the dialog.
  categoryWatch_ = context_.container->read(productCategoryServiceProvider)
                       ->watchCategories(dialogOrgId_, [self](std::vector<ProductCategory> categories) {
                         if (self) self->showCategories(categories);
                       });
}

// Needs a live draft_ and the widgets from dialogContent(). Either the chips or the empty text is
// visible, never both.
void InventorySettingsScreen::showUnits() {
  QStringList names;
  for (const std::string& unit : draft_->units()) names << QString::fromStdString(unit);
  chips_->setNames(names);
  chips_->setVisible(!names.isEmpty());
  emptyText_->setVisible(names.isEmpty());
}

void InventorySettingsScreen::showCategories(const std::vector<ProductCategory>& categories) {
  // A list may still arrive when the dialog's widgets are gone; without this check the calls below
  // would go through a null pointer.
  if (!chips_) return;
  // Kept in the same order as the chips, so that a chip's row finds the category's id in
  // removeFromDialog().
  shownCategories_ = categories;
  QStringList names;
  for (const ProductCategory& category : categories) names << QString::fromStdString(category.name);
  chips_->setNames(names);
  chips_->setVisible(!names.isEmpty());
  emptyText_->setVisible(names.isEmpty());
}

void InventorySettingsScreen::addFromDialog() {
  if (!dialog_ || !input_) return;
  const std::string text = input_->text().toStdString();
  if (kind_ == DialogKind::units) {
    // A refused entry leaves the text in the field for the user to correct.
    if (!draft_->add(text)) return;
    input_->clear();
    showUnits();
    return;
  }
  try {
    // The chips are not touched here; the new category appears when the watch reports it. The
    // field is cleared only if the category was added.
    if (addCustomCategory(*context_.container->read(productCategoryServiceProvider),
                          *context_.container->read(localStorageServiceProvider), dialogOrgId_, text)) {
      input_->clear();
    }
  } catch (const std::exception& error) {
    showAppToast(this, catalogueText(context_.l10n->error()) + QStringLiteral(": ") + QString::fromUtf8(error.what()),
                 {.type = ToastType::error});
  }
}

// The row comes from a queued call of the chip list, so the list may have changed since the click;
// both branches check it against the current size. Units are removed by name, categories by id.
void InventorySettingsScreen::removeFromDialog(int row) {
  if (!dialog_ || row < 0) return;
  if (kind_ == DialogKind::units) {
    const QStringList names = chips_->names();
    if (row >= names.size()) return;
    draft_->remove(names.at(row).toStdString());
    showUnits();
    return;
  }
  if (row >= static_cast<int>(shownCategories_.size())) return;
  try {
    // The chip goes when the watched list comes again without it.
    context_.container->read(productCategoryServiceProvider)->deleteCategory(shownCategories_[static_cast<size_t>(row)].id);
  } catch (const std::exception& error) {
    showAppToast(this, catalogueText(context_.l10n->error()) + QStringLiteral(": ") + QString::fromUtf8(error.what()),
                 {.type = ToastType::error});
  }
}

void InventorySettingsScreen::saveDialog() {
  if (!dialog_) return;
  if (kind_ == DialogKind::categories) {
    // Additions and deletions were already carried out one by one, so there is nothing left to
    // write.
    closeDialog(true);
    showAppToast(this, QStringLiteral("Custom categories saved successfully"), {.type = ToastType::success});
    return;
  }
  // Ignores a second "Save" that comes in while the first is still running; both ways out of the
  // write reset the flag.
  if (saving_) return;
  saving_ = true;
  try {
    saveCustomUnits(*context_.container->read(localStorageServiceProvider), draft_->units());
  } catch (const std::exception& error) {
    // The dialog stays with what was entered, so nothing typed is lost and the user can retry.
    saving_ = false;
    Logger::error(std::string("Failed to save custom units: ") + error.what());
    showAppToast(this, catalogueText(context_.l10n->error()) + QStringLiteral(": ") + QString::fromUtf8(error.what()),
                 {.type = ToastType::error});
    return;
  }
  saving_ = false;
  // The draft was a copy, so the provider still holds the old units. It is invalidated only after
  // the write succeeded, so that the next reading can pick up the stored list.
  context_.container->invalidate(organizationProvider);
  closeDialog(true);
  showAppToast(this, QStringLiteral("Custom units saved successfully"), {.type = ToastType::success});
}

// Finishes with true for a save and with no answer otherwise. The close callbacks of both dialogs
// ignore the answer and only drop the draft or the watch.
void InventorySettingsScreen::closeDialog(bool saved) {
  if (dialog_) dialog_->finish(saved ? std::optional<QVariant>(true) : std::nullopt);
}

}  // namespace quellix::app
