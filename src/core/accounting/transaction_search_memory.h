#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/database.h"

namespace quellix {

// The all-transactions list's search texts of one organisation held in memory, for counting the
// documents a search matches: the folded texts the database keeps for every invoice, expense and
// voucher (see TransactionSearchText), one after the other in one buffer, so a count is one pass
// over contiguous memory however many documents match. The documents written since the last
// look (as the log of written keys tells) are put right in place; a reader too far behind the
// log, a bulk write or another organisation reads them all again. Safe to use from several
// threads, each with its own connection to the same books.
class TransactionSearchMemory {
 public:
  // The number of the organisation's documents whose search text holds `folded`, of the category
  // code `category` (see TransactionSearchText) or of any; none when the kept texts cannot answer
  // (no log, a write transaction open on this connection, a text holding '\0' or empty), and the
  // caller counts in SQL.
  std::optional<int64_t> count(db::Database& db, const std::string& orgId, std::string_view folded,
                               std::optional<int64_t> category);

  // The keys of those documents when there are at most `most` of them (in no order), or
  // `more` when there are more; none when the kept texts cannot answer, as for `count`.
  struct Matches {
    bool more = false;
    std::vector<int64_t> keys;
  };
  std::optional<Matches> matches(db::Database& db, const std::string& orgId, std::string_view folded,
                                 std::optional<int64_t> category, size_t most);

  // Reads the organisation's texts now, or puts them right, so that the first search does not
  // wait for them; false when they cannot be held (as for `count`).
  bool prepare(db::Database& db, const std::string& orgId);

  // What the texts take in memory (bytes), and how long they took to read at the last full read
  // (ms): for measuring.
  size_t memoryBytes() const;
  double lastFullReadMs() const;

 private:
  struct Texts {
    std::string path;  // the books they were read from
    std::string orgId;
    int64_t logged = 0;          // the log's newest entry when they were last right
    std::string folded;          // each document's search text and a '\0'
    std::vector<int64_t> keys;   // each document's key; -1 for a text written over since
    std::vector<size_t> starts;  // where each text begins in `folded`
    size_t dropped = 0;          // bytes of texts written over since
    // How often each byte value occurs in the texts as last read in full: a search looks for
    // its rarest byte first.
    std::array<size_t, 256> byteCounts{};
    double fullReadMs = 0;
  };

  // Whether the texts can answer; if so, they are made right and the lock is held in `lock`.
  bool ready(db::Database& db, const std::string& orgId, std::string_view folded, std::unique_lock<std::mutex>& lock);
  bool ready(db::Database& db, const std::string& orgId, std::unique_lock<std::mutex>& lock);
  // Calls `found` with the key of each live document of the category holding `folded`, in the
  // buffer's order, until it returns false.
  template <typename F>
  void scan(std::string_view folded, std::optional<int64_t> category, F&& found) const;
  // Which byte of `folded` to look for first (its position), or npos to test for its first and
  // last bytes together.
  size_t rarestByte(std::string_view folded) const;
  // Where `folded` next occurs at or after `from`; npos when nowhere.
  size_t find(std::string_view folded, size_t rare, size_t from) const;
  void refresh(db::Database& db, const std::string& orgId);
  void readAll(db::Database& db, const std::string& orgId);
  void putRight(db::Database& db, const std::vector<int64_t>& written);
  void append(int64_t key, std::string_view text);
  void compact();

  // What a recent search found, kept while the texts stay as they are: a page and its count ask
  // for the same search from two threads, and typing on and back over a text asks again for
  // what it asked a moment before.
  struct Found {
    std::string folded;
    std::optional<int64_t> category;
    int64_t count = 0;
    std::vector<int64_t> keys;  // every match, when there are at most kKeptKeys
    bool allKeys = false;
  };
  static constexpr size_t kKeptKeys = 2'000;
  static constexpr size_t kRecentSearches = 32;
  const Found* recent(std::string_view folded, std::optional<int64_t> category) const;
  void remember(Found found);

  mutable std::mutex mutex_;
  Texts texts_;
  bool read_ = false;
  std::deque<Found> recent_;  // newest first; emptied whenever the texts change
};

}  // namespace quellix
