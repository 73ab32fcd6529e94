#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/model/note.h"
#include "core/state/state.h"
#include "core/storage/note_service.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service over the database after every open.
inline const auto noteServiceProvider =
    Provider<std::shared_ptr<NoteService>>("noteServiceProvider", [](Ref& ref) -> std::shared_ptr<NoteService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      return std::make_shared<NoteService>(storage->database(), storage->clock());
    });

// The organisation's notes that are not deleted, newest first; again after every change of them.
inline const auto notesProvider = AsyncProviderFamily<std::vector<Note>, std::string>(
    "notesProvider", [](AsyncRef<std::vector<Note>>& ref, const std::string& orgId) -> AsyncValue<std::vector<Note>> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<NoteService> notes = ref.watch(noteServiceProvider);
      ref.invalidateOn([storage, orgId](std::function<void()> onChange) {
        return storage->database().collection<Note>().filter().orgIdEqualTo(orgId).watchLazy(std::move(onChange));
      });
      return notes->getNotes(orgId);
    });

// Every tracking order of the open database, tombstones included, newest date first; again after
// every change of the collection (the order-tracking screens leave the tombstones out).
inline const auto trackingOrdersProvider = AsyncProvider<std::vector<TrackingOrder>>(
    "trackingOrdersProvider", [](AsyncRef<std::vector<TrackingOrder>>& ref) -> AsyncValue<std::vector<TrackingOrder>> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn([storage](std::function<void()> onChange) {
        return storage->database().collection<TrackingOrder>().watch(std::move(onChange));
      });
      return storage->getTrackingOrders();
    });

}  // namespace quellix
