#include "core/accounting/transaction_search_memory.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/model/read_model_query.h"
#include "core/model/transaction_search_text.h"

namespace quellix {

namespace {

// Where `needle` next occurs in `all` at or after `from`; npos when nowhere. For a needle whose
// bytes are all common: sixteen places at a time are tested for its first and its last byte
// together, and only where both match is the rest compared. A count calls this once per
// matching text, so it must not cost a setup per call as memmem does (a table per needle).
size_t findCommon(std::string_view all, std::string_view needle, size_t from) {
  const size_t size = all.size();
  const size_t last = needle.size() - 1;
  if (last == 0) {
    const void* hit = std::memchr(all.data() + from, needle[0], size - from);
    return hit == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(hit) - all.data());
  }
  size_t at = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i final = _mm_set1_epi8(needle[last]);
  for (; at + last + 16 <= size; at += 16) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(all.data() + at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(all.data() + at + last));
    auto both = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, final))));
    while (both != 0) {
      const size_t candidate = at + static_cast<size_t>(__builtin_ctz(both));
      if (std::memcmp(all.data() + candidate + 1, needle.data() + 1, last - 1) == 0) return candidate;
      both &= both - 1;
    }
  }
#endif
  for (; at + last < size; ++at) {
    if (all[at] == needle[0] && all[at + last] == needle[last] &&
        std::memcmp(all.data() + at + 1, needle.data() + 1, last - 1) == 0) {
      return at;
    }
  }
  return std::string_view::npos;
}

const std::string& storedTextsTable() {
  static const std::string table = std::string("\"") + TransactionSearchText::kTable + "_content\"";
  return table;
}

}  // namespace

bool TransactionSearchMemory::ready(db::Database& db, const std::string& orgId, std::string_view folded,
                                    std::unique_lock<std::mutex>& lock) {
  // The texts end in '\0', which a searched text never holds, so a match never runs into the next.
  if (folded.empty() || folded.find('\0') != std::string_view::npos) return false;
  return ready(db, orgId, lock);
}

bool TransactionSearchMemory::ready(db::Database& db, const std::string& orgId, std::unique_lock<std::mutex>& lock) {
  // Inside a write transaction the books hold what is not committed, and the log may hold entries
  // that are rolled back and then given to other documents.
  if (db.inWriteTransaction()) return false;
  if (!TransactionSearchText::available(db) || !TransactionSearchText::logAvailable(db)) return false;
  lock = std::unique_lock(mutex_);
  refresh(db, orgId);
  return true;
}

template <typename F>
void TransactionSearchMemory::scan(std::string_view folded, std::optional<int64_t> category, F&& found) const {
  const Texts& t = texts_;
  const size_t size = t.folded.size();
  const size_t rare = rarestByte(folded);
  size_t from = 0;
  size_t text = 0;
  while (from < size) {
    const size_t at = find(folded, rare, from);
    if (at == std::string::npos) return;
    // Hits come in order, so the text holding this one is found by walking on from the last.
    while (text + 1 < t.starts.size() && t.starts[text + 1] <= at) ++text;
    const int64_t key = t.keys[text];
    if (key >= 0 && (!category || (key & 3) == *category) && !found(key)) return;
    from = text + 1 < t.starts.size() ? t.starts[text + 1] : size;
  }
}

size_t TransactionSearchMemory::rarestByte(std::string_view folded) const {
  const Texts& t = texts_;
  // A byte of the text that occurs rarely in the texts (under one byte in 128) is looked for with
  // memchr (many bytes a cycle), each place it occurs tested for the whole text; when even the
  // rarest is commoner, each such test costs more than testing sixteen places at a time for the
  // first and last bytes together.
  size_t rare = 0;
  for (size_t i = 1; i < folded.size(); ++i) {
    if (t.byteCounts[static_cast<unsigned char>(folded[i])] < t.byteCounts[static_cast<unsigned char>(folded[rare])])
      rare = i;
  }
  return t.byteCounts[static_cast<unsigned char>(folded[rare])] * 128 > t.folded.size() ? std::string::npos : rare;
}

size_t TransactionSearchMemory::find(std::string_view folded, size_t rare, size_t from) const {
  const char* const all = texts_.folded.data();
  const size_t size = texts_.folded.size();
  if (rare == std::string::npos) return findCommon(std::string_view(all, size), folded, from);
  while (from + folded.size() <= size) {
    const void* hit = std::memchr(all + from + rare, folded[rare], size - from - rare);
    if (hit == nullptr) return std::string::npos;
    const size_t start = static_cast<size_t>(static_cast<const char*>(hit) - all) - rare;
    if (start + folded.size() <= size && std::memcmp(all + start, folded.data(), folded.size()) == 0) return start;
    from = start + 1;
  }
  return std::string::npos;
}

bool TransactionSearchMemory::prepare(db::Database& db, const std::string& orgId) {
  std::unique_lock<std::mutex> lock;
  return ready(db, orgId, lock);
}

std::optional<int64_t> TransactionSearchMemory::count(db::Database& db, const std::string& orgId,
                                                      std::string_view folded, std::optional<int64_t> category) {
  std::unique_lock<std::mutex> lock;
  if (!ready(db, orgId, folded, lock)) return std::nullopt;
  if (const Found* known = recent(folded, category)) return known->count;
  Found found{std::string(folded), category, 0, {}, true};
  scan(folded, category, [&](int64_t key) {
    if (++found.count <= static_cast<int64_t>(kKeptKeys)) found.keys.push_back(key);
    return true;
  });
  if (found.count > static_cast<int64_t>(kKeptKeys)) {
    found.allKeys = false;
    found.keys = {};
  }
  const int64_t matched = found.count;
  remember(std::move(found));
  return matched;
}

std::optional<TransactionSearchMemory::Matches> TransactionSearchMemory::matches(
    db::Database& db, const std::string& orgId, std::string_view folded, std::optional<int64_t> category, size_t most) {
  std::unique_lock<std::mutex> lock;
  if (!ready(db, orgId, folded, lock)) return std::nullopt;
  if (const Found* known = recent(folded, category)) {
    if (known->count > static_cast<int64_t>(most)) return Matches{true, {}};
    if (known->allKeys) return Matches{false, known->keys};
  }
  Matches out;
  scan(folded, category, [&](int64_t key) {
    if (out.keys.size() == most) {
      out.more = true;
      out.keys.clear();
      return false;
    }
    out.keys.push_back(key);
    return true;
  });
  // A scan that ran to the end knows the count too (one that stopped early does not).
  if (!out.more && out.keys.size() <= kKeptKeys) {
    remember(Found{std::string(folded), category, static_cast<int64_t>(out.keys.size()), out.keys, true});
  }
  return out;
}

const TransactionSearchMemory::Found* TransactionSearchMemory::recent(std::string_view folded,
                                                                      std::optional<int64_t> category) const {
  for (const Found& found : recent_) {
    if (found.folded == folded && found.category == category) return &found;
  }
  return nullptr;
}

void TransactionSearchMemory::remember(Found found) {
  recent_.push_front(std::move(found));
  if (recent_.size() > kRecentSearches) recent_.pop_back();
}

size_t TransactionSearchMemory::memoryBytes() const {
  const std::lock_guard lock(mutex_);
  return texts_.folded.capacity() + texts_.keys.capacity() * sizeof(int64_t) +
         texts_.starts.capacity() * sizeof(size_t);
}

double TransactionSearchMemory::lastFullReadMs() const {
  const std::lock_guard lock(mutex_);
  return texts_.fullReadMs;
}

void TransactionSearchMemory::refresh(db::Database& db, const std::string& orgId) {
  if (!read_ || texts_.path != db.path() || texts_.orgId != orgId) {
    readAll(db, orgId);
    return;
  }
  const int64_t newest = TransactionSearchText::newestLogged(db);
  if (newest == texts_.logged) return;
  const std::optional<std::vector<int64_t>> written = TransactionSearchText::writtenSince(db, texts_.logged);
  // Many written (a sync, an import): reading them all is as quick as finding each.
  if (!written || written->size() > texts_.keys.size() / 8 + 256) {
    readAll(db, orgId);
    return;
  }
  read_ = false;  // until the texts are right again, should a read fail
  putRight(db, *written);
  // Entries after `newest` that the texts already hold are put right again next time: that
  // reads their present texts once more and changes nothing.
  texts_.logged = newest;
  read_ = true;
}

void TransactionSearchMemory::readAll(db::Database& db, const std::string& orgId) {
  const auto began = std::chrono::steady_clock::now();
  read_ = false;
  recent_.clear();
  Texts fresh;
  fresh.path = db.path();
  fresh.orgId = orgId;
  // The log's newest entry before the texts are read: a write after it is read again next time.
  fresh.logged = TransactionSearchText::newestLogged(db);
  texts_ = std::move(fresh);
  ReadModelQuery rows(db, "SELECT id, c0 FROM " + storedTextsTable() + " WHERE c1 = ?1");
  rows.bind(1, orgId);
  while (rows.next()) append(rows.integer(0), rows.text(1));
  for (const char c : texts_.folded) ++texts_.byteCounts[static_cast<unsigned char>(c)];
  texts_.folded.shrink_to_fit();
  texts_.keys.shrink_to_fit();
  texts_.starts.shrink_to_fit();
  texts_.fullReadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  read_ = true;
}

void TransactionSearchMemory::putRight(db::Database& db, const std::vector<int64_t>& written) {
  recent_.clear();
  Texts& t = texts_;
  // The written documents' texts as they were are written over with '\0', which nothing matches.
  for (size_t i = 0; i < t.keys.size(); ++i) {
    if (t.keys[i] < 0 || !std::binary_search(written.begin(), written.end(), t.keys[i])) continue;
    const size_t end = i + 1 < t.starts.size() ? t.starts[i + 1] : t.folded.size();
    std::memset(t.folded.data() + t.starts[i], 0, end - t.starts[i]);
    t.dropped += end - t.starts[i];
    t.keys[i] = -1;
  }
  // Their texts as they are now, for those still in the list of the organisation.
  std::string list = "[";
  for (const int64_t key : written) {
    if (list.size() > 1) list += ',';
    list += std::to_string(key);
  }
  list += ']';
  ReadModelQuery rows(
      db, "SELECT id, c0 FROM " + storedTextsTable() + " WHERE id IN (SELECT value FROM json_each(?2)) AND c1 = ?1");
  rows.bind(1, t.orgId).bind(2, list);
  while (rows.next()) append(rows.integer(0), rows.text(1));
  if (t.dropped > t.folded.size() / 2) compact();
}

void TransactionSearchMemory::append(int64_t key, std::string_view text) {
  texts_.starts.push_back(texts_.folded.size());
  texts_.keys.push_back(key);
  texts_.folded.append(text);
  texts_.folded.push_back('\0');
}

void TransactionSearchMemory::compact() {
  Texts& t = texts_;
  std::string folded;
  folded.reserve(t.folded.size() - t.dropped);
  std::vector<int64_t> keys;
  std::vector<size_t> starts;
  for (size_t i = 0; i < t.keys.size(); ++i) {
    if (t.keys[i] < 0) continue;
    const size_t end = i + 1 < t.starts.size() ? t.starts[i + 1] : t.folded.size();
    starts.push_back(folded.size());
    keys.push_back(t.keys[i]);
    folded.append(t.folded, t.starts[i], end - t.starts[i]);
  }
  t.folded = std::move(folded);
  t.keys = std::move(keys);
  // The byte counts stay those of the last full read: they only choose how to look.
  t.starts = std::move(starts);
  t.dropped = 0;
}

}  // namespace quellix
