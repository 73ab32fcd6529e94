#include "core/storage/note_service.h"

#include "core/util/uuid.h"

namespace quellix {

namespace {

NoteQuery liveNotes(db::Database& database, const std::string& orgId) {
  NoteQuery query = database.collection<Note>().filter();
  query.orgIdEqualTo(orgId).isDeletedEqualTo().sortByCreatedAtDesc();
  return query;
}

}  // namespace

std::vector<Note> NoteService::getNotes(const std::string& orgId) const {
  return liveNotes(database_, orgId).findAll();
}

Subscription NoteService::watchNotes(const std::string& orgId, std::function<void(std::vector<Note>)> onList) const {
  const NoteQuery query = liveNotes(database_, orgId);
  onList(query.findAll());
  return query.watch(std::move(onList));
}

void NoteService::saveNote(Note& note) {
  if (!note.syncId || note.syncId->empty()) note.syncId = uuidV4();
  note.syncStatus = 1;
  note.updatedAt = clock_.now();
  database_.write([&] { database_.collection<Note>().put(note); });
}

void NoteService::deleteNote(int64_t id) {
  std::optional<Note> note = database_.collection<Note>().get(id);
  if (!note) return;
  note->isDeleted = true;
  note->syncStatus = 1;
  note->updatedAt = clock_.now();
  database_.write([&] { database_.collection<Note>().put(*note); });
}

}  // namespace quellix
