/*
 * Declares the dashboard's notes card, whose private follow() and refresh() keep the shown page in
 * step with the organisation and its notes, while the public show methods open the dialogs.
 */
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/note.h"
#include "core/state/state.h"

class QListView;
class QStackedLayout;
class QToolButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class NoteStripModel;
class NoteTileDelegate;
class QuellDialogOverlay;
class QuellErrorState;

// "Quick Note": the organisation's sticky notes, newest first, in a sideways strip, with the
// dialogs to write, view, edit, pin, recolour and delete them. Draws nothing without an
// organisation.
class NotesCard : public QWidget {
  Q_OBJECT

 public:
  NotesCard(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
            QWidget* parent = nullptr);

  QToolButton* addButton() const { return add_; }
  NoteStripModel* model() const { return model_; }
  QListView* strip() const { return strip_; }
  QWidget* emptyState() const { return empty_; }
  // The page now on top of the stack: the empty state, the error state or the strip.
  QWidget* currentView() const;

  QuellDialogOverlay* showAddNoteDialog();
  QuellDialogOverlay* showViewNoteDialog(const Note& note);
  QuellDialogOverlay* showEditNoteDialog(const Note& note);
  QuellDialogOverlay* showDeleteConfirmation(int64_t noteId);

 private:
  void follow();
  void refresh();
  void addNote(const std::string& text, int64_t colour, bool pinned);
  void updateNote(Note note, const std::string& text, int64_t colour, bool pinned);

  // Held by reference, as is l10n_, so both must outlive the card; the theme is a copy.
  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  std::vector<Subscription> subscriptions_;
  // Kept apart from subscriptions_ because it is replaced at each change of organisation, while
  // those last as long as the card.
  Subscription notesSubscription_;
  // Empty when there is no organisation; the card is then hidden and adding a note does nothing.
  std::optional<std::string> orgId_;
  QToolButton* add_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QWidget* empty_ = nullptr;
  QuellErrorState* error_ = nullptr;
  NoteStripModel* model_ = nullptr;
  NoteTileDelegate* delegate_ = nullptr;
  QListView* strip_ = nullptr;
};

}  // namespace quellix::app
