#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/note.h"
#include "core/util/date_time.h"

namespace quellix {

// The six note colours (ARGB), in the order the colour picker shows them.
inline constexpr std::array<int64_t, 6> kNotePalette = {0xFFFDF4A3, 0xFFFFCC99, 0xFFD4F3A5,
                                                        0xFFD3BCF6, 0xFF99E6FF, 0xFFFF9999};

// A palette colour drawn from a random number, every colour equally likely.
int64_t paletteColourFor(uint32_t random);
// The picker's circle of a colour; none for a colour outside the palette.
std::optional<size_t> paletteIndexOf(int64_t colour);

// A note holding only spaces and line breaks is not stored.
bool isBlankNoteText(std::string_view text);

// A new note of the organisation as typed (not trimmed), dated now and waiting for upload; none
// when the text is blank.
std::optional<Note> newNote(const std::string& text, int64_t colour, bool pinned, const std::string& orgId,
                            const DateTime& now);

// Puts an edit into the note (content, colour, pin, `updatedAt`); its date and creation stay, so
// it keeps its place. False, and the note untouched, when the text is blank.
bool applyNoteEdit(Note& note, const std::string& text, int64_t colour, bool pinned, const DateTime& now);

// The note tile's date, and the view dialog's date and time.
inline constexpr std::string_view kNoteTileDatePattern = "MMM d, y";
inline constexpr std::string_view kNoteViewDatePattern = "MMM d, y \u2022 h:mm a";

}  // namespace quellix
