/*
 * Provides the frame of a stock form: a scrolled column that the subclass fills, a fixed bar with
 * the save button, and builders for the fields and cards. A zero timer loads the model once, and
 * rebuild() then remakes the body, as it does when the theme or language changes. Builders given a
 * validator register a check; save() runs the checks, lets the model refuse or commit, and shows
 * the resulting toast. The checks point at live fields, so they are dropped whenever the body is
 * replaced. posting_ covers the time from an accepted press to the end of the commit.
 */
#include "app/inventory/stock_form_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/content_scroll_area.h"
#include "app/kit/custom_button.h"
#include "app/kit/eliding_label.h"
#include "app/kit/field_in_view.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"

namespace quellix::app {

namespace {

// The column of fields keeps a readable width on a wide window.
constexpr int kFormColumnWidth = 760;

ToastType toastTypeOf(StockFormToastKind kind) {
  switch (kind) {
    case StockFormToastKind::success:
      return ToastType::success;
    case StockFormToastKind::error:
      return ToastType::error;
    case StockFormToastKind::warning:
      return ToastType::warning;
    case StockFormToastKind::info:
      break;
  }
  return ToastType::info;
}

QFrame* stockFormDivider(const ThemeData& theme) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

}  // namespace

// Builds only the empty frame. The body needs model(), buildBody() and saveLabel() from the
// subclass, and a virtual call made here would not reach it, so the subclass calls rebuild() from
// its own constructor, as StockEntryScreen does.
StockFormPage::StockFormPage(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme), container_(*context.container) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("stockFormScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Only the scroll area stretches, so the bar below keeps its own height and the save button
  // stays in sight however long the form is.
  outer->addWidget(scroll_, 1);
  bottomBar_ = new QWidget;
  bottomBar_->setObjectName(QStringLiteral("stockFormBottomBar"));
  bottomBar_->setAttribute(Qt::WA_StyledBackground);
  auto* bar = new QHBoxLayout(bottomBar_);
  bar->setContentsMargins(16, 12, 16, 12);
  outer->addWidget(bottomBar_);
  // The lists load once the page is up, so the frame shows it (with its loading state) at once.
  QTimer::singleShot(0, this, [this] { load(); });
}

// loaded_ is set before the model is asked, so a repeated call returns at once and the lists are
// read once per page. rebuild() follows because a page that waits for its lists is still showing
// the loading state.
void StockFormPage::load() {
  if (loaded_) return;
  loaded_ = true;
  model().load();
  rebuild();
}

// The model gets the new localisations before the rebuild, since the save label and the body's
// texts are read through it.
void StockFormPage::applyContext(const ScreenContext& context) {
  context_ = context;
  theme_ = *context.theme;
  model().setLocalizations(*context.l10n);
  rebuild();
}

void StockFormPage::rebuild() {
  // Emptied before the old fields are given up for deletion: each check holds a raw field pointer,
  // and save() would otherwise validate fields that are gone.
  checks_.clear();
  setWidgetStyleSheet(
      this, QStringLiteral("StockFormPage { background: %1; }").arg(ThemeStyle::cssColor(theme_.scaffoldBackground)));
  setWidgetStyleSheet(bottomBar_,
                      QStringLiteral("#stockFormBottomBar { background: %1; border-top: 1px solid %2; }")
                          .arg(ThemeStyle::cssColor(theme_.colors.surface), ThemeStyle::cssColor(theme_.divider)));

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("stockFormBody"));
  auto* centring = new QHBoxLayout(page);
  centring->setContentsMargins(16, 16, 16, 16);
  auto* columnHolder = new QWidget;
  columnHolder->setMaximumWidth(kFormColumnWidth);
  auto* column = new QVBoxLayout(columnHolder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // The two zero stretches share what the column cannot use. On a page 1000 wide, 968 remain
  // inside the margins, the column stops at 760 and each side gets 104. Up to a page width of 792
  // the column takes all the room.
  centring->addStretch(0);
  centring->addWidget(columnHolder, 1);
  centring->addStretch(0);

  const int scrolled = scroll_->verticalScrollBar()->value();
  // takeWidget() hands the page over to the caller, so it has to be deleted here. deleteLater()
  // keeps it alive until the event loop runs again, so pointers a subclass still holds into it
  // stay valid while buildBody() replaces them.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  fillScrolledPage(scroll_, page, [&] {
    if (waitsForLists() && model().loading()) {
      column->addWidget(new QuellLoadingState(theme_), 1);
    } else {
      buildBody(column);
      column->addStretch(1);
    }
  });
  // Waits for the event loop so that the new page can be laid out first. A scroll bar clamps its
  // value to its range, so an offset of 300 set while the range is still 0 would end as 0. With
  // the scroll area as context, the timer does nothing once that area is destroyed.
  QTimer::singleShot(0, scroll_, [bar = scroll_->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
  redrawSaveButton();
}

// Label, icon and busy state are handed over when the button is made, so a change of state means a
// new button. The call can come from the old button's own press handler through save(), hence
// deleteLater() and not a direct delete.
void StockFormPage::redrawSaveButton() {
  auto* bar = static_cast<QHBoxLayout*>(bottomBar_->layout());
  if (saveButton_) {
    bar->removeWidget(saveButton_);
    saveButton_->deleteLater();
  }
  const bool busy = posting_ || model().saving();
  CustomButton::Options options;
  options.onPressed = [this] { save(); };
  options.loading = busy;
  options.success = true;
  options.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme_.colors.onPrimary));
  const QString label = busy ? text(model().l10n().saving()) + QStringLiteral("...") : saveLabel();
  saveButton_ = new CustomButton(theme_, label, std::move(options));
  saveButton_->setObjectName(QStringLiteral("stockFormSave"));
  bar->addWidget(saveButton_, 1);
}

// Goes through the field checks, then the model's refusal, then the commit. The first two return
// before posting_ is set, so a save stopped there does not turn the button busy. The guard on
// entry drops a second press while a commit is pending.
void StockFormPage::save() {
  if (posting_ || model().saving()) return;
  const Check* firstFailed = nullptr;
  // Every check runs, so that each failing field shows its message at once.
  for (const Check& check : checks_) {
    // passes() stands on the left because && skips its right side once the left is false. Swapped,
    // the checks after the first failure would not run and their messages would not appear.
    if (!check.passes() && firstFailed == nullptr) firstFailed = &check;
  }
  if (firstFailed != nullptr) {
    bringFieldIntoView(scroll_, firstFailed->field, firstFailed->focus);
    return;
  }
  if (const std::optional<StockFormOutcome> refusal = model().refuseBeforeSave()) {
    if (refusal->toast) showToast(*refusal->toast);
    return;
  }
  // Set before the timer, as the model is not asked to commit until the event loop comes round,
  // and a press in between would otherwise get past the guard.
  posting_ = true;
  redrawSaveButton();
  // The busy button is drawn before the posting runs.
  QTimer::singleShot(0, this, [this] {
    const StockFormOutcome outcome = model().commitSave();
    posting_ = false;
    if (outcome.toast) showToast(*outcome.toast);
    // On closing, the lambda returns without a redraw, so the button keeps its busy look until the
    // page is gone. If pop() returns false, the inventory page is opened instead.
    if (outcome.close) {
      // The page goes back to the one beneath it; the frame disposes of this one later.
      if (!context_.router->pop()) context_.router->go("/inventory");
      return;
    }
    redrawSaveButton();
  });
}

void StockFormPage::showToast(const StockFormToast& toast) {
  showAppToast(this, text(toast.text), {.type = toastTypeOf(toast.kind)});
}

// Makes an empty slot with no margins of its own. fill() relies on the layout set here, so it must
// be given only widgets that have one.
QWidget* StockFormPage::holder() {
  auto* slot = new QWidget;
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return slot;
}

// Swaps the holder's content. Null content hides the holder too, so the column spends no spacing
// on an empty slot. Old content is hidden at once, or it would be drawn beside the new, but
// deleted later, because the call may come from a signal of that very content, as when the unit
// dropdown refreshes itself. takeAt() hands over the layout item, which is separate from its
// widget and needs its own delete.
void StockFormPage::fill(QWidget* holder, QWidget* content) {
  QLayout* layout = holder->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  if (content) layout->addWidget(content);
  holder->setVisible(content != nullptr);
}

// The length is passed along because a string_view need not end in a zero byte.
QString StockFormPage::text(std::string_view value) const {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// The plain text format makes a product name or message with angle brackets appear as typed and
// not as rich text.
QLabel* StockFormPage::label(const QString& value, const TextStyle& style, std::optional<int> weight,
                             Argb colour) const {
  auto* shown = new WrappingLabel(value);
  shown->setTextFormat(Qt::PlainText);
  applyKitText(shown, style, weight, colour);
  return shown;
}

// The box is 8 larger than the icon in each direction: an icon of 18 sits centred in 26 by 26.
QWidget* StockFormPage::iconLabel(const QString& icon, Argb colour, int size) const {
  auto* shown = new QLabel;
  shown->setPixmap(appIconPixmap(icon, ThemeStyle::color(colour), size));
  shown->setFixedSize(size + 8, size + 8);
  shown->setAlignment(Qt::AlignCenter);
  return shown;
}

QWidget* StockFormPage::helpBanner(const QString& icon, Argb colour, Argb tint, const QString& message) const {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(iconLabel(icon, colour, 24), 0, Qt::AlignTop);
  row->addWidget(label(message, theme_.textTheme.bodyMedium, std::nullopt, theme_.colors.onSurface), 1);
  QuellCard::Options options;
  options.colour = tint;
  auto* card = new QuellCard(theme_, content, options);
  card->setObjectName(QStringLiteral("stockFormHelp"));
  return card;
}

QWidget* StockFormPage::caption(const QString& title, const QString& subtitle) const {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(label(title, theme_.textTheme.bodyMedium, 600, theme_.colors.onSurface));
  if (!subtitle.isEmpty()) {
    column->addWidget(
        label(subtitle, theme_.textTheme.bodySmall, std::nullopt, withOpacity(theme_.colors.onSurface, 0.6)));
  }
  return box;
}

// Adapts a check on UTF-8 text to the field's QString validator, where no message means valid. The
// temporary string lives until check() returns, so a check may read its view during the call but
// must not keep it.
CustomTextField::Validator StockFormPage::fieldCheck(TextCheck check) const {
  return [check = std::move(check)](const QString& typed) -> std::optional<QString> {
    const std::optional<std::string> message = check(typed.toStdString());
    if (!message) return std::nullopt;
    return QString::fromStdString(*message);
  };
}

// The text an edit would leave goes through keepDecimalInput, and the result is what the filter
// hands back. The validator is optional; without one the field takes no part in save().
CustomTextField* StockFormPage::numberField(TextBuffer* buffer, const QString& hint, QWidget* prefix, QWidget* suffix,
                                            CustomTextField::Validator validator,
                                            std::function<void(const QString&)> onEdited) {
  CustomTextField::Options options;
  options.hint = hint;
  options.buffer = buffer;
  options.validator = std::move(validator);
  options.keyboard = CustomTextField::KeyboardKind::number;
  options.prefix = prefix;
  options.suffix = suffix;
  options.inputFilters = {[](const QString&, const QString& after) {
    return QString::fromStdString(stockform::keepDecimalInput(after.toStdString()));
  }};
  options.onChanged = std::move(onEdited);
  // Read before the options are moved into the field, since a moved-from validator can no longer
  // tell whether one was given. plainField() keeps the same order.
  const bool checked = static_cast<bool>(options.validator);
  auto* field = new CustomTextField(theme_, std::move(options));
  if (checked) addCheck(field, field->input(), [field] { return field->validate(); });
  return field;
}

// For a field of several lines the least height is worked out in whole numbers, multiplying before
// dividing: a size hint of 24 with 2 lines gives 24 * 2 * 3 / 4 = 36.
CustomTextField* StockFormPage::plainField(TextBuffer* buffer, const QString& hint, QWidget* prefix,
                                           std::function<void(const QString&)> onEdited, int lines,
                                           CustomTextField::Validator validator) {
  CustomTextField::Options options;
  options.hint = hint;
  options.buffer = buffer;
  options.prefix = prefix;
  options.onChanged = std::move(onEdited);
  options.validator = std::move(validator);
  const bool checked = static_cast<bool>(options.validator);
  auto* field = new CustomTextField(theme_, std::move(options));
  // The kit's field holds one line; a note field is drawn as tall as the lines it asks for.
  if (lines > 1) field->input()->setMinimumHeight(field->input()->sizeHint().height() * lines * 3 / 4);
  if (checked) addCheck(field, field->input(), [field] { return field->validate(); });
  return field;
}

// An option is known by its place in the model's productOptions(), and that place is what
// onChanged receives. The list is fetched inside each callback and not captured, because the
// options follow what is typed; a place outside the list gives an empty label.
SearchableDropdown* StockFormPage::productField(const QString& hint, std::optional<std::size_t> value,
                                                std::function<void(std::optional<int>)> onChanged) {
  SearchableDropdown::Options options;
  // The options come from the books as the person types, a page of matches at a time.
  options.lookup = [&model = model()](const QString& typed) {
    std::vector<int> shown;
    for (const std::size_t place : model.findProductOptions(typed.toStdString())) shown.push_back(static_cast<int>(place));
    return shown;
  };
  options.itemLabel = [this, &model = model()](int index) {
    const std::vector<Product>& offered = model.productOptions();
    return index >= 0 && static_cast<std::size_t>(index) < offered.size()
               ? text(offered[static_cast<std::size_t>(index)].name)
               : QString();
  };
  options.itemSubtitle = [this, &model = model()](int index) {
    return index >= 0 ? text(model.productSubtitle(static_cast<std::size_t>(index))) : QString();
  };
  if (value) options.value = static_cast<int>(*value);
  options.onChanged = std::move(onChanged);
  // The model is told only whether something is chosen, not what. As this validator is present in
  // each product field, the check below is added without the test the text fields make.
  options.validator = [this, &model = model()](std::optional<int> chosen) -> std::optional<QString> {
    const std::optional<std::string> message = model.productError(chosen.has_value());
    return message ? std::optional<QString>(text(*message)) : std::nullopt;
  };
  options.hint = hint;
  options.prefix = iconLabel(QStringLiteral("package"), theme_.colors.primary, 18);
  auto* field = new SearchableDropdown(theme_, std::move(options));
  field->setObjectName(QStringLiteral("stockFormProduct"));
  addCheck(field, field->input(), [field] { return field->validate(); });
  return field;
}

// Works on labels fixed at build time and matched by the caller's filter, unlike productField(),
// which asks the model. It registers no check, so the party field cannot hold back a save.
SearchableDropdown* StockFormPage::partyField(const QStringList& labels, const QStringList& subtitles,
                                              SearchableDropdown::Filter filter, std::optional<std::size_t> value,
                                              const QString& hint, const QString& icon,
                                              std::function<void(std::optional<int>)> onChanged) {
  SearchableDropdown::Options options;
  options.labels = labels;
  options.subtitles = subtitles;
  options.filter = std::move(filter);
  if (value) options.value = static_cast<int>(*value);
  options.onChanged = std::move(onChanged);
  options.hint = hint;
  options.prefix = iconLabel(icon, theme_.colors.primary, 18);
  auto* field = new SearchableDropdown(theme_, std::move(options));
  field->setObjectName(QStringLiteral("stockFormParty"));
  return field;
}

QWidget* StockFormPage::productCard(const Product& product, const std::vector<std::pair<QString, Argb>>& lines,
                                    QWidget* trailing) const {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const QString name = text(product.name);
  // An empty name has its own branch because front() must not be called on an empty QString. The
  // badge is 40 square with a radius of 20, which draws it as a circle.
  auto* badge = new QLabel(name.isEmpty() ? QString() : QString(name.front()).toUpper());
  badge->setTextFormat(Qt::PlainText);
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(badge, QStringLiteral("background: %1; color: %2; border-radius: 20px; font-weight: 700;")
                                 .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.primary, 0.12)),
                                      ThemeStyle::cssColor(theme_.colors.primary)));
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addWidget(label(name, theme_.textTheme.titleMedium, 700, theme_.colors.onSurface));
  for (const auto& [line, colour] : lines)
    column->addWidget(label(line, theme_.textTheme.bodySmall, std::nullopt, colour));
  row->addLayout(column, 1);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignTop);
  QuellCard::Options options;
  options.colour = withOpacity(theme_.colors.surfaceContainer, 0.3);
  auto* card = new QuellCard(theme_, content, options);
  card->setObjectName(QStringLiteral("stockFormProductCard"));
  return card;
}

QWidget* StockFormPage::summaryCard(const StockFormSummary& summary, const QString& icon, Argb colour) const {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  heading->addWidget(iconLabel(icon, colour, 20));
  heading->addWidget(label(text(summary.heading), theme_.textTheme.titleMedium, 700, theme_.colors.onSurface), 1);
  column->addLayout(heading);
  column->addWidget(stockFormDivider(theme_));
  // The value takes the width the label leaves, aligned right, and is elided when it is too long.
  // Only the closing row, set below the second divider, is bold.
  auto addRow = [&](const StockFormRow& row, bool bold) {
    auto* line = new QHBoxLayout;
    line->addWidget(label(text(row.label), theme_.textTheme.bodyMedium, bold ? std::optional<int>(700) : std::nullopt,
                          bold ? theme_.colors.onSurface : theme_.colors.secondary));
    auto* value = new ElidingLabel(text(row.value));
    value->setObjectName(QStringLiteral("summaryValue"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyKitText(value, bold ? theme_.textTheme.titleMedium : theme_.textTheme.bodyMedium, bold ? 700 : 600,
                 theme_.colors.onSurface);
    line->addWidget(value, 1);
    column->addLayout(line);
  };
  for (const StockFormRow& row : summary.rows) addRow(row, false);
  column->addWidget(stockFormDivider(theme_));
  addRow(summary.closing, true);
  QuellCard::Options options;
  options.border = QuellCard::Border{1, withOpacity(colour, 0.5)};
  auto* card = new QuellCard(theme_, content, options);
  card->setObjectName(QStringLiteral("stockFormSummary"));
  return card;
}

// chosen is 0 for the first choice and 1 for the second; another value leaves both unmarked. The
// same numbers are the button ids passed to onChoose, which has to be callable.
QWidget* StockFormPage::choiceCard(const QString& title, const QString& first, const QString& firstDetail,
                                   const QString& second, const QString& secondDetail, int chosen,
                                   std::function<void(int)> onChoose) const {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(label(title, theme_.textTheme.titleSmall, 700, theme_.colors.onSurface));
  auto* row = new QHBoxLayout;
  // Radio buttons exclude each other on their own only among siblings, and each one here sits in
  // its own widget, so the group is what allows just one choice. Its parent is content, so it goes
  // away with the card.
  auto* group = new QButtonGroup(content);
  const std::pair<QString, QString> choices[] = {{first, firstDetail}, {second, secondDetail}};
  for (int i = 0; i < 2; ++i) {
    auto* choice = new QWidget;
    auto* lines = new QVBoxLayout(choice);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* radio = new QRadioButton(choices[i].first);
    radio->setObjectName(i == 0 ? QStringLiteral("firstChoice") : QStringLiteral("secondChoice"));
    radio->setChecked(i == chosen);
    group->addButton(radio, i);
    lines->addWidget(radio);
    auto* detail =
        label(choices[i].second, theme_.textTheme.bodySmall, std::nullopt, withOpacity(theme_.colors.onSurface, 0.6));
    detail->setContentsMargins(24, 0, 0, 0);
    lines->addWidget(detail);
    row->addWidget(choice, 1);
  }
  // idClicked follows a click and not setChecked(), so marking the initial choice does not call
  // onChoose.
  QObject::connect(group, &QButtonGroup::idClicked, content,
                   [onChoose = std::move(onChoose)](int id) { onChoose(id); });
  column->addLayout(row);
  auto* card = new QuellCard(theme_, content);
  card->setObjectName(QStringLiteral("stockFormChoice"));
  return card;
}

// With an empty picksText the picks box is left out and onClear is not connected. Both callbacks
// must be callable when their button is shown.
QWidget* StockFormPage::batchCard(const QString& title, const QString& buttonLabel, const QString& picksText,
                                  std::function<void()> onPick, std::function<void()> onClear) const {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->addWidget(label(title, theme_.textTheme.titleSmall, 700, theme_.colors.onSurface), 1);
  auto* pick = new QPushButton(appIcon(QStringLiteral("boxes"), ThemeStyle::color(theme_.colors.primary)), buttonLabel);
  pick->setObjectName(QStringLiteral("pickBatches"));
  pick->setFlat(true);
  pick->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      pick, QStringLiteral(
                "QPushButton { color: %1; background: transparent; font-weight: 600; border: none; padding: 6px; }")
                .arg(ThemeStyle::cssColor(theme_.colors.primary)));
  QObject::connect(pick, &QPushButton::clicked, content, [onPick = std::move(onPick)] { onPick(); });
  header->addWidget(pick);
  column->addLayout(header);
  if (!picksText.isEmpty()) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("batchPicks"));
    setWidgetStyleSheet(
        box, QStringLiteral("QFrame#batchPicks { background: %1; border: 1px solid %2; border-radius: 8px; }")
                 .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.primaryContainer, 0.3)),
                      ThemeStyle::cssColor(withOpacity(theme_.colors.primary, 0.5))));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 8, 8, 8);
    line->addWidget(iconLabel(QStringLiteral("circle-check"), theme_.colors.primary, 18));
    line->addWidget(label(picksText, theme_.textTheme.bodyMedium, std::nullopt, theme_.colors.onSurface), 1);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("clearBatches"));
    clear->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme_.colors.onSurface)));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    // The box is the context, so the connection ends with it when the card is replaced.
    QObject::connect(clear, &QToolButton::clicked, box, [onClear = std::move(onClear)] { onClear(); });
    line->addWidget(clear);
    column->addWidget(box);
  }
  auto* card = new QuellCard(theme_, content);
  card->setObjectName(QStringLiteral("stockFormBatches"));
  return card;
}

}  // namespace quellix::app
