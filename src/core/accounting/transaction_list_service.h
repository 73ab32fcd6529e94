#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/read_model_feed.h"
#include "core/accounting/transaction_list_item.h"
#include "core/accounting/transaction_list_query.h"
#include "core/accounting/transaction_search_memory.h"
#include "core/state/change_source.h"
#include "core/storage/local_storage_service.h"
#include "core/util/subscription.h"

namespace quellix {

// The organisation's invoices, expenses and vouchers as one list, newest first, filtered by
// category and a search text, in pages of 20. Documents of every status are listed, cancelled
// ones with their full amount. The database merges, orders, pages and counts the three
// collections; no page reads the documents before it.
class GlobalTransactionsService {
 public:
  static constexpr int kPageSize = 20;
  static constexpr std::chrono::milliseconds kDebounce{300};

  explicit GlobalTransactionsService(std::shared_ptr<LocalStorageService> storage);

  // The search texts this service holds in memory for its counts (shared by its copies).
  const TransactionSearchMemory& searchMemory() const { return *searchMemory_; }

  // One computation of the query's page: rows (page − 1) × 20 onwards, fewer or none past the
  // end; a page number below 1 gives the first page. Rows of the same date-time come in a fixed
  // order (the newer record first), so pages never repeat or skip a row.
  std::vector<GlobalTransactionItem> getTransactions(const GlobalTransactionQuery& query) const;
  // The number of rows of the query's organisation, category and search, all pages together.
  int64_t getTransactionsCount(const GlobalTransactionQuery& query) const;

  // Live forms of the two: computed at once and again 300 ms after the last change of the
  // organisation's invoices, expenses or vouchers, until the subscription ends.
  Subscription getTransactionsStream(const GlobalTransactionQuery& query,
                                     LiveSink<std::vector<GlobalTransactionItem>> sink) const;
  Subscription getTransactionsCountStream(const GlobalTransactionQuery& query, LiveSink<int64_t> sink) const;

  // Reads the organisation's search texts into memory (or puts them right) ahead of the first
  // search: for a worker, as the list opens; the first key typed then costs one pass over them.
  void prepareSearch(const std::string& orgId) const;

  // The changes the list follows: the organisation's invoices, expenses and vouchers.
  std::vector<ChangeSource> changeSources(const std::string& orgId) const;

 private:
  LiveFeedOptions feedOptions(const std::string& orgId) const;

  std::shared_ptr<LocalStorageService> storage_;
  // A search's count is one pass over these; read at the first search, put right after writes.
  std::shared_ptr<TransactionSearchMemory> searchMemory_;
};

}  // namespace quellix
