/*
 * Holds the rules for a note's colour and for creating and editing it. Both `newNote` and
 * `applyNoteEdit` turn blank text away through the same check before they fill in or change a
 * note.
 */
#include "core/screens/dashboard/note_rules.h"

#include <algorithm>

namespace quellix {

// The remainder keeps the index inside the palette: 8 gives index 2.
int64_t paletteColourFor(uint32_t random) { return kNotePalette[random % kNotePalette.size()]; }

std::optional<size_t> paletteIndexOf(int64_t colour) {
  const auto found = std::find(kNotePalette.begin(), kNotePalette.end(), colour);
  if (found == kNotePalette.end()) return std::nullopt;
  return static_cast<size_t>(found - kNotePalette.begin());
}

bool isBlankNoteText(std::string_view text) {
  // Empty text also finds no such character, so it counts as blank.
  return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

std::optional<Note> newNote(const std::string& text, int64_t colour, bool pinned, const std::string& orgId,
                            const DateTime& now) {
  if (isBlankNoteText(text)) return std::nullopt;
  Note note;
  note.orgId = orgId;
  note.content = text;
  // One instant serves all three dates, so a new note starts with them equal.
  note.date = now;
  note.createdAt = now;
  note.updatedAt = now;
  note.colorValue = colour;
  note.isPinned = pinned;
  note.syncStatus = 1;
  note.isDeleted = false;
  return note;
}

bool applyNoteEdit(Note& note, const std::string& text, int64_t colour, bool pinned, const DateTime& now) {
  // Tested before the first assignment, so a refused edit changes nothing.
  if (isBlankNoteText(text)) return false;
  note.content = text;
  note.colorValue = colour;
  note.isPinned = pinned;
  note.updatedAt = now;
  return true;
}

}  // namespace quellix
