#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/model/note.h"
#include "core/util/clock.h"
#include "core/util/subscription.h"

namespace quellix {

// The dashboard notes. Every write marks the note as changed locally so the next push uploads
// it; a deleted note stays as a tombstone until the deletion has reached the server.
class NoteService {
 public:
  NoteService(db::Database& database, const Clock& clock) : database_(database), clock_(clock) {}

  // Tells `onList` the organisation's live notes (tombstones left out), newest `createdAt`
  // first: at once, then after every change that touches them.
  Subscription watchNotes(const std::string& orgId, std::function<void(std::vector<Note>)> onList) const;
  // The same list, read once.
  std::vector<Note> getNotes(const std::string& orgId) const;

  // Gives the note a sync key when it has none, marks it changed now, and stores it; the
  // caller's fields stay as they are. The stored id is written back.
  void saveNote(Note& note);
  // Turns the note into a tombstone; an unknown id changes nothing.
  void deleteNote(int64_t id);

 private:
  db::Database& database_;
  const Clock& clock_;
};

}  // namespace quellix
