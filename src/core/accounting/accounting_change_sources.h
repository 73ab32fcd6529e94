#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/model/account_group.h"
#include "core/model/expense.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/voucher.h"
#include "core/state/change_source.h"
#include "core/storage/local_storage_service.h"

namespace quellix {

// The change notifications of one organisation's rows of a collection, for providers that run
// their query again after every change.
template <typename T>
ChangeSource orgRowChanges(std::shared_ptr<LocalStorageService> storage, std::string orgId) {
  return [storage = std::move(storage), orgId = std::move(orgId)](std::function<void()> onChange) {
    return storage->database().collection<T>().filter().orgIdEqualTo(orgId).watchLazy(std::move(onChange));
  };
}

}  // namespace quellix
