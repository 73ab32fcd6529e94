/*
 * Edits one tracking order in a dialog: party, date, item rows and a note. A draft object holds
 * the order and its rules, and the widgets show it. Item texts and the date reach the draft as
 * they change, whereas the party name and the note are copied only on saving. Draft rows and their
 * widgets are matched by key, not by position. The open method wraps the content in a frame with a
 * scroll area, and adding or removing a row afterwards calls refit so that the dialog's height
 * follows. Saving validates, builds the order and passes it to the controller.
 */
#include "app/orders/add_tracking_order_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/field_in_view.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/orders/tracking_order_card_text.h"
#include "core/screens/orders/tracking_order_providers.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

constexpr int kTrackingDialogWidth = 600;
// The tallest the dialog's scrolling content grows before it scrolls: the whole dialog then
// still fits the smallest window.
constexpr int kTrackingDialogContentHeight = 520;

QString orderDialogText(const std::string& text) { return QString::fromStdString(text); }

QLabel* orderDialogLabel(const QString& text, const TextStyle& style, int weight, Argb colour) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  QuellBaseDialog::styleText(label, style, weight, colour);
  return label;
}

// The frame at the dialog's own width, narrower only in a narrow window.
class TrackingOrderDialogFrame : public QuellBaseDialog {
 public:
  using QuellBaseDialog::QuellBaseDialog;
  // Leaves 32 px of the window free: at 1000 px the smaller of 968 and 600 gives 600, at 500 px
  // the frame is 468 wide. From 632 px upwards the width stays at 600.
  void fitTo(int windowWidth) override { setFixedWidth(std::min(windowWidth - 32, kTrackingDialogWidth)); }
};

}  // namespace

// The draft is made before any widget, because the title, the labels and the first texts below are
// all read from it. Its time comes from the clock provider, as it does in save.
AddTrackingOrderDialog::AddTrackingOrderDialog(const ScreenContext& context, TrackingOrderType type,
                                               std::optional<TrackingOrder> order, QWidget* parent)
    : QWidget(parent),
      context_(context),
      draft_(type, std::move(order), context.container->read(clockProvider)->now()) {
  setObjectName(QStringLiteral("addTrackingOrderDialog"));
  const ThemeData& theme = *context_.theme;
  title_ = orderDialogText(draft_.title());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Party and date, side by side.
  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  CustomTextField::Options partyOptions;
  partyOptions.label = orderDialogText(draft_.partyLabel());
  // An empty result means that the name is accepted. The rule itself belongs to the draft; this
  // only converts the text, and save runs it through validate.
  partyOptions.validator = [this](const QString& text) -> std::optional<QString> {
    if (auto problem = draft_.partyNameError(text.toStdString())) return orderDialogText(*problem);
    return std::nullopt;
  };
  party_ = new CustomTextField(theme, partyOptions);
  party_->buffer()->setText(orderDialogText(draft_.partyName()));
  top->addWidget(party_, 1, Qt::AlignTop);

  auto* dateColumn = new QVBoxLayout;
  dateColumn->setSpacing(8);
  dateColumn->addWidget(orderDialogLabel(QStringLiteral("Date"), theme.textTheme.bodyMedium, 600, theme.colors.onSurface));
  date_ = new QPushButton;
  date_->setObjectName(QStringLiteral("trackingOrderDate"));
  date_->setCursor(Qt::PointingHandCursor);
  date_->setIcon(appIcon(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  date_->setIconSize({18, 18});
  date_->setFont(ThemeStyle::font(theme.textTheme.bodyLarge));
  setWidgetStyleSheet(date_,
                      QStringLiteral("QPushButton#trackingOrderDate { background: %1; color: %2; border: 1px solid %3;"
                                     " border-radius: 12px; padding: 14px 16px; text-align: left; }")
                          .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.colors.onSurface),
                               ThemeStyle::cssColor(withOpacity(theme.divider, 0.2))));
  connect(date_, &QPushButton::clicked, this, [this] { pickDate(); });
  dateColumn->addWidget(date_);
  dateColumn->addStretch(1);
  top->addLayout(dateColumn, 1);
  column->addLayout(top);
  column->addSpacing(24);

  column->addWidget(orderDialogLabel(QStringLiteral("Items"), theme.textTheme.titleMedium, 600, theme.colors.onSurface));
  column->addSpacing(8);
  rowsColumn_ = new QVBoxLayout;
  rowsColumn_->setSpacing(8);
  column->addLayout(rowsColumn_);
  for (const TrackingOrderDraft::Row& row : draft_.rows()) addRowFor(row);
  column->addSpacing(12);
  auto* addRow = new QHBoxLayout;
  addItem_ = new CustomButton(theme, QStringLiteral("Add Item"),
                              {.onPressed = [this] { addItem(); },
                               .type = ButtonType::secondary,
                               .icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.primary))});
  addRow->addWidget(addItem_);
  addRow->addStretch(1);
  column->addLayout(addRow);
  column->addSpacing(24);

  column->addWidget(orderDialogLabel(QStringLiteral("Notes"), theme.textTheme.bodyMedium, 600, theme.colors.onSurface));
  column->addSpacing(8);
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("trackingOrderNotes"));
  // Tab moves on to the next control instead of typing a tab character into the note.
  notes_->setTabChangesFocus(true);
  notes_->setPlainText(orderDialogText(draft_.note()));
  const int lineHeight = notes_->fontMetrics().lineSpacing();
  // Two lines of text and 28 px around them: with a line spacing of 20 px the field is 68 px high.
  // Longer notes scroll inside it.
  notes_->setFixedHeight(2 * lineHeight + 28);
  column->addWidget(notes_);

  // Cancel and Save are created here, where their actions live, but are not added to this layout.
  // The open method places them in the frame's button row, so they stay in view while the content
  // scrolls.
  cancel_ = new CustomButton(theme, QStringLiteral("Cancel"),
                             {.onPressed = [this] { QuellDialog::close(this); }, .type = ButtonType::text});
  save_ = new CustomButton(theme, QStringLiteral("Save"),
                           {.onPressed = [this] { save(); },
                            .icon = appIcon(QStringLiteral("save"), ThemeStyle::color(kWhite)),
                            .success = true});
  // The date button was made without text; this fills it from the draft.
  showDate();
}

QuellDialogOverlay* AddTrackingOrderDialog::open(QWidget* screen, const ScreenContext& context, TrackingOrderType type,
                                                 std::optional<TrackingOrder> order) {
  // The content starts without a parent and is handed to the frame together with its two buttons.
  auto* content = new AddTrackingOrderDialog(context, type, std::move(order));
  auto* spacer = new QWidget;
  spacer->setFixedWidth(8);  // with the row's own 8 px, 16 px between the buttons
  auto* frame = new TrackingOrderDialogFrame(content->title(), content,
                                             {content->cancelButton(), spacer, content->saveButton()}, *context.theme);
  QuellBaseDialog::styleText(frame->titleLabel(), context.theme->textTheme.headlineSmall, 600,
                             context.theme->colors.onSurface);
  frame->setFixedWidth(kTrackingDialogWidth);
  // This must come after the frame has taken the content: refit looks for the scroll area among
  // the parents and does nothing when it finds none, as would happen in the constructor.
  content->refit();
  return QuellDialog::custom(screen, frame, {});
}

void AddTrackingOrderDialog::addRowFor(const TrackingOrderDraft::Row& row) {
  const ThemeData& theme = *context_.theme;
  ItemRowControls controls;
  controls.key = row.key;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("trackingItemRow"));
  setWidgetStyleSheet(
      box, QStringLiteral("QFrame#trackingItemRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
               .arg(ThemeStyle::cssColor(withOpacity(kGrey, 0.06)), ThemeStyle::cssColor(withOpacity(kGrey, 0.2))));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 12, 12, 12);
  line->setSpacing(0);
  // The key is copied so that the handlers do not hold on to the row reference, which belongs to
  // the draft's list and need not last as long as the widgets. It still finds the right item after
  // other rows have been removed.
  const int64_t key = row.key;
  // Each edit goes straight into the draft under the row's key, which is why save does not collect
  // the item texts. The quantity is passed on as text too, without being parsed here.
  controls.name = new CustomTextField(theme, {.hint = QStringLiteral("Item Name"),
                                              .onChanged = [this, key](const QString& text) {
                                                draft_.setItemName(key, text.toStdString());
                                              },
                                              .dense = true});
  controls.name->buffer()->setText(orderDialogText(row.nameText));
  controls.quantity = new CustomTextField(theme, {.hint = QStringLiteral("Qty"),
                                                  .keyboard = CustomTextField::KeyboardKind::number,
                                                  .onChanged = [this, key](const QString& text) {
                                                    draft_.setItemQuantityText(key, text.toStdString());
                                                  },
                                                  .dense = true});
  controls.quantity->buffer()->setText(orderDialogText(row.quantityText));
  controls.remove = new QToolButton;
  controls.remove->setObjectName(QStringLiteral("removeTrackingItem"));
  controls.remove->setCursor(Qt::PointingHandCursor);
  controls.remove->setAutoRaise(true);
  controls.remove->setIcon(appIcon(QStringLiteral("trash-2"), ThemeStyle::color(withOpacity(theme.colors.error, 0.8))));
  controls.remove->setIconSize({20, 20});
  connect(controls.remove, &QToolButton::clicked, this, [this, key] { removeItem(key); });
  // The two fields share the free width 3 to 2: of 400 px, the name gets 240 and the quantity 160.
  // The remove button keeps its own size.
  line->addWidget(controls.name, 3);
  line->addSpacing(8);
  line->addWidget(controls.quantity, 2);
  line->addSpacing(4);
  line->addWidget(controls.remove);
  controls.box = box;
  rowsColumn_->addWidget(box);
  // Shown now rather than when the layout next runs, so that the dialog's height counts it.
  box->show();
  // The list keeps the pointers that removeItem needs to find the box again by key; the widgets
  // themselves belong to the layout's parent.
  rows_.push_back(controls);
}

void AddTrackingOrderDialog::addItem() {
  // The draft comes first because it issues the key. The row is then looked up by that key and
  // used without a test, so it must exist as soon as addItem returns.
  const int64_t key = draft_.addItem();
  addRowFor(*draft_.row(key));
  refit();
}

void AddTrackingOrderDialog::removeItem(int64_t key) {
  draft_.removeItem(key);
  const auto found = std::find_if(rows_.begin(), rows_.end(), [key](const ItemRowControls& r) { return r.key == key; });
  // With no widgets under this key, only the draft has been asked to remove the item and the
  // dialog keeps its height.
  if (found == rows_.end()) return;
  // The box is taken out before the erase, which makes the iterator invalid.
  QWidget* box = found->box;
  rows_.erase(found);
  rowsColumn_->removeWidget(box);
  // Hidden at once, so the row is gone from view and from the measuring in refit. The deletion has
  // to wait, because the click comes from a button inside this very box, which must outlive its
  // own signal.
  box->hide();
  box->deleteLater();
  refit();
}

void AddTrackingOrderDialog::pickDate() {
  // The picker returns only once it is finished with, and the dialog may have closed meanwhile;
  // the weak pointer is null then. Without a picked date the draft keeps the one it had. The
  // choice runs from 1 January 2000 to 1 January 2100.
  const QPointer<AddTrackingOrderDialog> self(this);
  const std::optional<DateTime> picked = DatePickerUtils::showQuellDatePicker(
      this, *context_.container, DateTime::local(2000, 1, 1), draft_.date(), DateTime::local(2100, 1, 1));
  if (self && picked) setDate(*picked);
}

// The draft is changed first, since showDate reads the date back from it.
void AddTrackingOrderDialog::setDate(const DateTime& date) {
  draft_.setDate(date);
  showDate();
}

void AddTrackingOrderDialog::showDate() {
  const auto dates = context_.container->read(orgDateFormattersProvider);
  date_->setText(orderDialogText(dates->formatDate(draft_.date(), TrackingOrderCardText::kDatePattern)));
}

// A scroll area puts its content inside a viewport, so the area is not the direct parent and the
// search climbs. The comparison with widget() passes over an outer scroll area that merely
// contains the whole dialog. The result is null until the content has been framed.
QScrollArea* AddTrackingOrderDialog::frameArea() const {
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(up);
    if (area != nullptr && area->widget() == this) return area;
  }
  return nullptr;
}

void AddTrackingOrderDialog::refit() {
  // The frame sizes itself from its scroll area, which keeps the size its content had when it
  // was set: a row more or less sets the content again.
  QScrollArea* area = frameArea();
  if (area == nullptr) return;
  // takeWidget gives the content back without deleting it. Setting it again changes its parent,
  // which hides a widget in Qt, hence the explicit show.
  area->takeWidget();
  area->setWidget(this);
  show();
  // A scroll area asks for little height of its own; the dialog shows as much as fits.
  layout()->activate();
  area->setMinimumHeight(std::min(sizeHint().height(), kTrackingDialogContentHeight));
  area->updateGeometry();
}

void AddTrackingOrderDialog::save() {
  // The party is checked before anything is copied, so a refused name leaves the draft as it was.
  if (!party_->validate()) {
    // With many items the party, at the top, is scrolled away while the buttons stay in view.
    bringFieldIntoView(frameArea(), party_, party_->input());
    return;
  }
  // These two fields have no change handler that writes to the draft, so their texts must be
  // copied before build reads it.
  draft_.setPartyName(party_->text().toStdString());
  draft_.setNote(notes_->toPlainText().toStdString());
  const DateTime now = context_.container->read(clockProvider)->now();
  // The result is either a finished order or the problem that prevented it; the alternative is
  // tested before std::get, which throws when asked for the wrong one. With a problem the dialog
  // stays open for more editing.
  std::variant<TrackingOrder, TrackingOrderDraft::Problem> built = draft_.build(now);
  if (std::holds_alternative<TrackingOrderDraft::Problem>(built)) {
    if (std::get<TrackingOrderDraft::Problem>(built) == TrackingOrderDraft::Problem::noNamedItem) {
      showAppToast(this, QStringLiteral("Please add at least one item"), {.type = ToastType::info});
    }
    return;
  }
  TrackingOrder order = std::get<TrackingOrder>(std::move(built));
  // Saving may set off changes that close this dialog before the call returns, so the pointer is
  // tested before the toast and before closing.
  const QPointer<AddTrackingOrderDialog> self(this);
  try {
    context_.container->read(trackingOrderControllerProvider)->upsertOrder(order);
  } catch (const std::exception& failure) {
    if (self) {
      showAppToast(this, QStringLiteral("Error saving order: Exception: ") + QString::fromUtf8(failure.what()),
                   {.type = ToastType::error});
    }
    // After a failure the dialog stays open with everything typed, so the user can save again.
    return;
  }
  if (self) QuellDialog::close(this);
}

}  // namespace quellix::app
