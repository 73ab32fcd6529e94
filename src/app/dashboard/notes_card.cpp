/*
 * Shows the current organisation's notes on one of three pages (empty, error or strip) and opens
 * the dialogs that change them. follow() binds the card to the organisation and subscribes to its
 * notes; refresh() turns their state into a page and fills the model. Dialog callbacks end in
 * addNote(), updateNote() or the delete confirmation, which go to the note service. None of these
 * touches the model: the strip changes when the notes provider reports and refresh() runs again.
 */
#include "app/dashboard/notes_card.h"

#include <QListView>
#include <QRandomGenerator>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dashboard/note_dialogs.h"
#include "app/dashboard/note_strip.h"
#include "app/kit/app_icons.h"
#include "app/kit/dashboard_card_title.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/watermark_panel.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/note_rules.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/note_providers.h"
#include "core/storage/sync_tasks.h"
#include "core/util/clock.h"

namespace quellix::app {

namespace {
// Height of the whole list view, including its horizontal scroll bar.
constexpr int kNotesStripHeight = 200;
}  // namespace

// Builds the widgets first and subscribes last, because follow() and the listeners use stack_,
// strip_, model_ and delegate_.
NotesCard::NotesCard(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("notesCard"));
  auto* content = new WatermarkPanel(QStringLiteral("notebook-tabs"), theme.colors.primary, 0.7);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  add_ = new QToolButton;
  add_->setObjectName(QStringLiteral("addNote"));
  add_->setFixedSize(32, 32);
  add_->setCursor(Qt::PointingHandCursor);
  add_->setIcon(appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.onPrimary)));
  setWidgetStyleSheet(add_, QStringLiteral("QToolButton#addNote { background: %1; border-radius: 8px; border: none; }")
                                .arg(ThemeStyle::cssColor(theme.colors.primary)));
  connect(add_, &QToolButton::clicked, this, [this] { showAddNoteDialog(); });
  auto* title = new DashboardCardTitle(theme, catalogueText(l10n.quickNote()), add_);
  title->layout()->setContentsMargins(0, 0, 0, 12);
  column->addWidget(title);

  // In the card before its pages: a page added to a stack that stands nowhere yet would be
  // shown as a window of its own.
  stack_ = new QStackedLayout;
  column->addLayout(stack_);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.variant = QuellEmptyState::Variant::simple;
  empty_ = new QuellEmptyState(theme, catalogueText(l10n.noNotesYet()), catalogueText(l10n.captureQuickThoughts()),
                               emptyOptions);
  error_ = new QuellErrorState(theme, {});
  model_ = new NoteStripModel(this);
  strip_ = new QListView;
  strip_->setObjectName(QStringLiteral("noteStrip"));
  // The delegate keeps a reference to the model, so both are made here and live as long as the
  // card's widgets.
  delegate_ = new NoteTileDelegate(*model_, strip_);
  strip_->setModel(model_);
  strip_->setItemDelegate(delegate_);
  strip_->setFlow(QListView::LeftToRight);
  strip_->setWrapping(false);
  // Lets the view measure one tile for all of them, which holds because the size hint does not
  // depend on the note.
  strip_->setUniformItemSizes(true);
  strip_->setSelectionMode(QAbstractItemView::NoSelection);
  strip_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Always on, so the height left for the tiles does not change with the number of notes.
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->setFixedHeight(kNotesStripHeight);
  setWidgetStyleSheet(strip_, QStringLiteral("QListView#noteStrip { background: transparent; }"));
  strip_->viewport()->setAutoFillBackground(false);
  strip_->setCursor(Qt::PointingHandCursor);
  connect(strip_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) showViewNoteDialog(model_->note(index.row()));
  });
  // The casts give the braced list a single element type, which the loop needs to deduce it. The
  // first page added becomes the current one, so the empty page stands until refresh() chooses.
  for (QWidget* page : {empty_, static_cast<QWidget*>(error_), static_cast<QWidget*>(strip_)}) stack_->addWidget(page);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new QuellCard(theme, content));

  subscriptions_.push_back(container_.listen(currentOrgIdProvider, [this](const auto&) { follow(); }));
  // The tiles format their dates while painting, so new formatters need only a repaint and no
  // model change.
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto& dates) {
    delegate_->setDates(dates);
    strip_->viewport()->update();
  }));
  // The first formatters and the first organisation are read directly, so the card does not wait
  // for a change to fill itself.
  delegate_->setDates(container_.read(orgDateFormattersProvider));
  follow();
}

QWidget* NotesCard::currentView() const { return stack_->currentWidget(); }

// Runs at construction and at each change of organisation. It hides or shows the card, then swaps
// the notes subscription.
void NotesCard::follow() {
  orgId_ = container_.read(currentOrgIdProvider);
  // Shown again only once the card stands in the page: shown on its own, it would open as a
  // window of its own. Until then the page shows it with itself.
  if (!orgId_.has_value()) {
    hide();
  } else if (parentWidget() != nullptr && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    // Only when hidden above: shown while its page is still being put together, it would be
    // styled before the page is, and then once more with it.
    show();
  }
  // Dropped before anything else is subscribed, so the card no longer listens to the former
  // organisation's notes, also when there is no new one.
  notesSubscription_ = {};
  if (!orgId_) return;
  notesSubscription_ = container_.listen(notesProvider(*orgId_), [this](const auto&) { refresh(); });
  refresh();
}

// Errors are asked for first, so a failure shows its message even if a list is at hand. Loading
// has no page of its own: without a list the card shows the empty page, the same as for a list
// with no notes.
void NotesCard::refresh() {
  if (!orgId_) return;
  const AsyncValue<std::vector<Note>>& notes = container_.read(notesProvider(*orgId_));
  if (notes.hasError()) {
    error_->messageLabel()->setText(QString::fromStdString(sync_tasks::messageOf(notes.error())));
    stack_->setCurrentWidget(error_);
    return;
  }
  const std::vector<Note>* list = notes.valueOrNull();
  if (list == nullptr || list->empty()) {
    // Clears the rows too, so notes of a former organisation do not stay in the model behind the
    // empty page.
    model_->setNotes({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  model_->setNotes(*list);
  stack_->setCurrentWidget(strip_);
}

// Returns null without an organisation, so callers must check the result. A new note starts in a
// palette colour picked from a random number.
QuellDialogOverlay* NotesCard::showAddNoteDialog() {
  if (!orgId_) return nullptr;
  NoteEditorDialog::Values initial;
  initial.colour = paletteColourFor(QRandomGenerator::global()->generate());
  auto* dialog = new NoteEditorDialog(theme_, l10n_, catalogueText(l10n_.newNote()), initial,
                                      catalogueText(l10n_.saveNote()), [this](const NoteEditorDialog::Values& values) {
                                        addNote(values.text.toStdString(), values.colour, values.pinned);
                                      });
  return QuellDialog::custom(this, dialog, {});
}

// The callback captures a copy of the note: the reference may point into the model's list, which
// the next refresh() replaces while the dialog is still open.
QuellDialogOverlay* NotesCard::showViewNoteDialog(const Note& note) {
  auto* dialog = new NoteViewDialog(note, *container_.read(orgDateFormattersProvider), [this, note] {
    showEditNoteDialog(note);
  });
  return QuellDialog::custom(this, dialog, {});
}

// The editor starts from the note as it was when opened, and saving applies the edit to that copy,
// not to the note as it may stand in the model by then. Deletion needs only the id.
QuellDialogOverlay* NotesCard::showEditNoteDialog(const Note& note) {
  NoteEditorDialog::Values initial{QString::fromStdString(note.content), note.colorValue, note.isPinned};
  auto* dialog = new NoteEditorDialog(
      theme_, l10n_, catalogueText(l10n_.editNote()), initial, catalogueText(l10n_.updateNote()),
      [this, note](const NoteEditorDialog::Values& values) {
        updateNote(note, values.text.toStdString(), values.colour, values.pinned);
      },
      [this, id = note.id] { showDeleteConfirmation(id); });
  return QuellDialog::custom(this, dialog, {});
}

QuellDialogOverlay* NotesCard::showDeleteConfirmation(int64_t noteId) {
  QuellDialog::ConfirmationOptions options;
  options.cancelText = catalogueText(l10n_.cancel());
  options.isDestructive = true;
  return QuellDialog::confirmation(this, catalogueText(l10n_.deleteNoteQuestion()), catalogueText(l10n_.deleteNoteConfirm()),
                                   catalogueText(l10n_.delete_()), options, [this, noteId](std::optional<bool> confirmed) {
                                     // Only an explicit yes deletes; a missing answer counts like
                                     // a no.
                                     if (confirmed && *confirmed) container_.read(noteServiceProvider)->deleteNote(noteId);
                                   });
}

// The organisation is checked again here because it may have gone while the dialog was open; the
// note goes to the one current at saving.
void NotesCard::addNote(const std::string& text, int64_t colour, bool pinned) {
  if (!orgId_) return;
  std::optional<Note> note = newNote(text, colour, pinned, *orgId_, container_.read(clockProvider)->now());
  // newNote() can decline the input by giving no note, and then the service is not called.
  if (!note) return;
  // Saving reports nothing: on failure the strip stays as it was.
  try {
    container_.read(noteServiceProvider)->saveNote(*note);
  } catch (const std::exception&) {
  }
}

// The note is taken by value because applyNoteEdit() changes it in place. When that returns false
// nothing is saved. As with a new note, a failed save is not reported.
void NotesCard::updateNote(Note note, const std::string& text, int64_t colour, bool pinned) {
  if (!applyNoteEdit(note, text, colour, pinned, container_.read(clockProvider)->now())) return;
  try {
    container_.read(noteServiceProvider)->saveNote(note);
  } catch (const std::exception&) {
  }
}

}  // namespace quellix::app
