#include "core/storage/backup_document.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_set>

#include "core/db/errors.h"
#include "core/db/sql_builder.h"
#include "core/model/kept_totals.h"
#include "core/model/ledger_day_totals.h"
#include "core/model/party_balances.h"
#include "core/model/product_search_log.h"
#include "core/model/read_model_query.h"
#include "core/model/stock_movement_counts.h"
#include "core/model/transaction_search_text.h"
#include "core/storage/backup_crypto.h"
#include "core/util/error.h"
#include "core/util/utf8.h"

namespace quellix {

namespace {

constexpr size_t kSinkChunkBytes = size_t{1} << 20;

// A backup nests five levels at most (document, array, record, lines, line); anything deeper
// than kMaxJsonNesting is refused while it is parsed, before the library builds it.
constexpr int kMaxNesting = kMaxJsonNesting;

// Whether every number in `value` is one JSON can express. Nearly every record passes, so
// this walk builds no paths; nonFinitePath names the field of one that does not.
bool allFinite(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
      return std::isfinite(value.get<double>());
    case Json::value_t::object:
    case Json::value_t::array:
      for (const Json& child : value) {
        if (!allFinite(child)) return false;
      }
      return true;
    default:
      return true;
  }
}

// The path of the first number in `value` that JSON cannot express, or none.
std::optional<std::string> nonFinitePath(const Json& value, const std::string& path) {
  switch (value.type()) {
    case Json::value_t::number_float:
      if (!std::isfinite(value.get<double>())) return path;
      return std::nullopt;
    case Json::value_t::object:
      for (const auto& [key, child] : value.items()) {
        if (auto found = nonFinitePath(child, path.empty() ? key : path + "." + key)) return found;
      }
      return std::nullopt;
    case Json::value_t::array: {
      size_t index = 0;
      for (const Json& child : value) {
        if (auto found = nonFinitePath(child, path + "[" + std::to_string(index) + "]")) return found;
        ++index;
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string recordLabel(const char* key, int64_t id) {
  return std::string("the \"") + key + "\" record with id " + std::to_string(id);
}

template <typename T>
T recordFromJson(const Json& json, const Clock& clock) {
  if constexpr (std::is_same_v<T, TrackingOrder>) {
    return TrackingOrder::fromJson(json, clock);
  } else {
    return T::fromJson(json);
  }
}

}  // namespace

void writeBackupDocument(db::Database& source, const DateTime& timestamp, const std::optional<std::string>& owner,
                         const std::function<void(std::string_view)>& sink, const std::function<void()>& onRecord) {
  Json header = Json::object();
  header["version"] = kBackupFormatVersion;
  header["timestamp"] = timestamp.toLocal().toIso8601();
  header["exportedForUserId"] = owner ? Json(*owner) : Json(nullptr);
  std::string text = header.dump();
  text.pop_back();  // the object stays open for the arrays

  forEachBackupSection([&]<typename T>(BackupSection<T> section) {
    text += ",\"";
    text += section.key;
    text += "\":[";
    bool first = true;
    const auto writeRow = [&](const T& row) {
      const Json json = row.toJson();
      // JSON has no form for NaN or infinity; written as null it would come back as a
      // conversion failure, or worse as a missing amount, so the whole export stops here.
      if (auto path = allFinite(json) ? std::nullopt : nonFinitePath(json, "")) {
        throw Error("The backup could not be written: " + recordLabel(section.key, row.id) +
                    " holds a number that is not finite (field \"" + *path + "\").");
      }
      if (!first) text += ',';
      first = false;
      try {
        text += json.dump();
      } catch (const Json::exception&) {
        throw Error("The backup could not be written: " + recordLabel(section.key, row.id) +
                    " holds text that is not valid UTF-8.");
      }
      if (text.size() >= kSinkChunkBytes) {
        sink(text);
        text.clear();
      }
      if (onRecord) onRecord();
    };
    // Each row is written once the next one is asked for, so only one record is held at a time.
    std::optional<T> row;
    source.select(source.info(std::type_index(typeid(T))), source.collection<T>().filter().spec(), [&]() -> void* {
      if (row) writeRow(*row);
      return &row.emplace();
    });
    if (row) writeRow(*row);
    text += ']';
  });
  text += '}';
  sink(text);
}

int64_t countBackupRecords(db::Database& source) {
  int64_t records = 0;
  forEachBackupSection([&]<typename T>(BackupSection<T>) { records += source.collection<T>().count(); });
  return records;
}

void checkBackupDocument(const Json& document, const std::string& importingUserId) {
  const JsonReader reader(document, "The backup");

  const Json* version = reader.find("version");
  if (version == nullptr) {
    throw Error("This file does not have a version number. It may be an older or incompatible backup format.");
  }
  std::string versionText;
  if (version->is_number_unsigned() && version->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    versionText = std::to_string(version->get<uint64_t>());
  } else if (const int64_t v = JsonReader::toInt(*version, "The backup's \"version\""); v > kBackupFormatVersion) {
    versionText = std::to_string(v);
  }
  if (!versionText.empty()) {
    throw Error("This backup was created with a newer version of Quellix (backup v" + versionText +
                ", app supports up to v" + std::to_string(kBackupFormatVersion) +
                "). Please update the app before restoring this backup.");
  }

  const Json* owner = reader.find("exportedForUserId");
  if (owner == nullptr) {
    throw Error(
        "This backup is missing account ownership metadata. For safety, the app refused to import it into your "
        "account.");
  }
  if (JsonReader::toString(*owner, "The backup's \"exportedForUserId\"") != importingUserId) {
    throw Error(
        "This backup belongs to a different account and cannot be imported. Please restore the correct backup for "
        "your account.");
  }

  for (const char* key : {"organizations", "profiles"}) {
    if (!reader.has(key)) {
      throw Error(std::string("The backup file is missing required data (\"") + key +
                  "\"). The file may be incomplete or corrupted.");
    }
  }
}

namespace {

// What the import does with the elements of one array: `convert` converts one and hands the
// record to `accept` with the id it would be stored under (db::kAutoIncrement when the database
// gives it one).
struct SectionCodec {
  const char* key;
  std::shared_ptr<const db::SchemaBase> schema;
  std::function<void(const Json&, const Clock&, const std::function<void(int64_t, const void*)>&)> convert;
  std::function<void(db::Database&)> clear;
};

const std::vector<SectionCodec>& sectionCodecs() {
  static const std::vector<SectionCodec> codecs = [] {
    std::vector<SectionCodec> out;
    forEachBackupSection([&]<typename T>(BackupSection<T> section) {
      out.push_back({section.key, T::schema(),
                     [](const Json& json, const Clock& clock, const std::function<void(int64_t, const void*)>& accept) {
                       const T record = recordFromJson<T>(json, clock);
                       accept(record.id, &record);
                     },
                     [](db::Database& db) { db.collection<T>().clear(); }});
    });
    return out;
  }();
  return codecs;
}

int sectionIndex(std::string_view key) {
  const auto& codecs = sectionCodecs();
  for (size_t i = 0; i < codecs.size(); ++i) {
    if (key == codecs[i].key) return static_cast<int>(i);
  }
  return -1;
}

void requireTextLength(const std::string& text) {
  // One text is copied several times on its way to the database; a huge one would take
  // gigabytes. No field of the books comes near this.
  if (text.size() > kMaxBackupTextBytes) {
    throw Error("One of its texts is longer than " + std::to_string(kMaxBackupTextBytes >> 20) +
                " MB, more than any record of the books holds.");
  }
}

// A long text of the root object (an encrypted backup's payload) left where it lies in the file's
// text, to be taken over whole instead of copied: its member's key, its first byte and length.
struct RootTextSpan {
  std::string key;
  size_t offset = 0;
  size_t length = 0;
};

// Below this a root text is simply copied.
constexpr size_t kRootTextToTakeOver = size_t{1} << 20;

// Builds a document from the parser's events as the library's own reader does, except that each
// element of the eighteen arrays is handed on once complete instead of being kept, and that
// nothing nests deeper than kMaxNesting. Building only what is kept, it does without the
// library's filtering reader, which makes a value for every key and event to ask about it.
class BackupDocumentReader {
 public:
  BackupDocumentReader(const std::function<void(int)>& onArray, const std::function<void(int, Json&)>& onElement,
                       std::optional<RootTextSpan>* rootText = nullptr)
      : onArray_(onArray), onElement_(onElement), rootText_(rootText) {}

  Json root;

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
  bool string(Json::string_t& value) {
    // A text of the root object (an encrypted backup's payload holds the whole document) is
    // bounded by the file's size alone; the records' texts are limited.
    if (!(stack_.size() == 1 && stack_.back()->is_object())) requireTextLength(value);
    return add(Json(std::move(value)));
  }
  // A long text of the root object with nothing to unescape, given by where it lies: noted, with
  // an empty text in its place, when the caller takes such a text over (one at most).
  bool rootText(size_t offset, size_t length) {
    if (rootText_ == nullptr || rootText_->has_value()) return false;
    *rootText_ = RootTextSpan{topKey_, offset, length};
    return add(Json(std::string()));
  }
  bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) {
    // An array that is a member of the root object under a collection's key holds records.
    if (stack_.size() == 1 && stack_.back()->is_object()) {
      if (const int section = sectionIndex(topKey_); section >= 0) {
        *member_ = Json::array();
        stack_.push_back(member_);
        section_ = section;
        onArray_(section);
        return true;
      }
    }
    return open(Json::array());
  }
  bool key(Json::string_t& name) {
    requireTextLength(name);
    if (stack_.size() == 1) {
      topKey_ = name;
      // A key given again replaces its value, the noted text included.
      if (rootText_ != nullptr && rootText_->has_value() && (*rootText_)->key == name) rootText_->reset();
    }
    member_ = &(*stack_.back())[name];
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() {
    if (section_ >= 0 && stack_.size() == 2) section_ = -1;  // the collection's own array ends
    return close();
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Whether the value about to be placed is an element of a collection's array.
  bool atRecord() const { return section_ >= 0 && stack_.size() == 2; }

  bool add(Json value) {
    if (stack_.empty()) {
      root = std::move(value);
    } else if (atRecord()) {
      onElement_(section_, value);
    } else if (stack_.back()->is_array()) {
      stack_.back()->push_back(std::move(value));
    } else {
      *member_ = std::move(value);
    }
    return true;
  }

  bool open(Json container) {
    if (static_cast<int>(stack_.size()) >= kMaxNesting) {
      throw Error("The data nests lists and objects more than " + std::to_string(kMaxNesting) + " levels deep.");
    }
    Json* placed = nullptr;
    if (stack_.empty()) {
      root = std::move(container);
      placed = &root;
    } else if (atRecord()) {
      element_ = std::move(container);
      // Room for a record's fields from the start, instead of growing the list key by key.
      if (element_.is_object()) element_.get_ref<Json::object_t&>().reserve(32);
      placed = &element_;
      building_ = placed;
    } else if (stack_.back()->is_array()) {
      stack_.back()->push_back(std::move(container));
      placed = &stack_.back()->back();
    } else {
      *member_ = std::move(container);
      placed = member_;
    }
    stack_.push_back(placed);
    return true;
  }

  bool close() {
    Json* closed = stack_.back();
    stack_.pop_back();
    if (closed == building_) {
      building_ = nullptr;
      onElement_(section_, element_);
      element_ = Json();
    }
    return true;
  }

  const std::function<void(int)>& onArray_;
  const std::function<void(int, Json&)>& onElement_;
  std::optional<RootTextSpan>* rootText_;
  std::vector<Json*> stack_;  // the containers open, outermost first
  Json* member_ = nullptr;    // where the value after the last key goes
  std::string topKey_;
  int section_ = -1;          // the collection whose array is open, if any
  Json element_;              // the record being read
  Json* building_ = nullptr;  // the record's own container while it is read
};

// A JSON reader for the backup's text that hands the same events to `handler` as the library's
// SAX parser (and takes the same text: RFC 8259, a leading byte order mark skipped, integers
// that fit 64 bits as integers and other numbers as doubles), at a fraction of its cost: the
// library copies every character it reads into a string kept for its error messages. It nests
// by a list of its own, never by recursion, so the depth of a hostile text costs no stack.
class JsonEventReader {
 public:
  explicit JsonEventReader(std::string_view text)
      : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF && static_cast<unsigned char>(p_[1]) == 0xBB &&
        static_cast<unsigned char>(p_[2]) == 0xBF) {
      p_ += 3;
    }
  }

  template <typename Handler>
  void run(Handler& handler) {
    // What each open container expects next.
    enum class Expect : uint8_t { firstKey, key, firstElement, element };
    std::vector<Expect> open;
    bool haveValue = false;  // a value was just completed inside the innermost container
    for (;;) {
      skipSpace();
      if (open.empty() && haveValue) {
        if (p_ != end_) fail("text after the end of the document");
        return;
      }
      if (!open.empty()) {
        Expect& expect = open.back();
        const bool object = expect == Expect::firstKey || expect == Expect::key;
        if (haveValue) {
          if (p_ == end_) fail("the text ends inside a list or object");
          if (*p_ == ',') {
            ++p_;
            skipSpace();
            expect = object ? Expect::key : Expect::element;
            haveValue = false;
          } else if (*p_ == (object ? '}' : ']')) {
            close(handler, open, object);
            continue;  // the container itself is the value just completed
          } else {
            fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
          }
        } else if (expect == Expect::firstKey || expect == Expect::firstElement) {
          if (p_ != end_ && *p_ == (object ? '}' : ']')) {
            close(handler, open, object);
            haveValue = true;
            continue;
          }
        }
        if (object) {
          if (p_ == end_ || *p_ != '"') fail("expected a key");
          ++p_;
          readString(true);
          handler.key(text_);
          skipSpace();
          if (p_ == end_ || *p_ != ':') fail("expected ':'");
          ++p_;
          skipSpace();
          expect = Expect::key;
        } else {
          expect = Expect::element;
        }
      }
      // A value.
      if (p_ == end_) fail("the text ends where a value was expected");
      haveValue = true;
      switch (*p_) {
        case '{':
          ++p_;
          handler.start_object(static_cast<std::size_t>(-1));
          open.push_back(Expect::firstKey);
          haveValue = false;
          break;
        case '[':
          ++p_;
          handler.start_array(static_cast<std::size_t>(-1));
          open.push_back(Expect::firstElement);
          haveValue = false;
          break;
        case '"': {
          ++p_;
          // A member of the root object may be as long as the file (an encrypted payload).
          const bool rootMember = open.size() == 1 && open.back() == Expect::key;
          if constexpr (requires { handler.rootText(size_t{}, size_t{}); }) {
            if (rootMember && offerRootText(handler)) break;
          }
          bool kept = true;
          if constexpr (requires { handler.keepsText(); }) kept = handler.keepsText();
          readString(!rootMember, kept);
          handler.string(text_);
          break;
        }
        case 't':
          literal("true");
          handler.boolean(true);
          break;
        case 'f':
          literal("false");
          handler.boolean(false);
          break;
        case 'n':
          literal("null");
          handler.null();
          break;
        default:
          readNumber(handler);
      }
    }
  }

 private:
  // Steps over the closing bracket of the innermost container and tells the handler it ended.
  template <typename Handler, typename Open>
  void close(Handler& handler, Open& open, bool object) {
    ++p_;
    open.pop_back();
    if (object) {
      handler.end_object();
    } else {
      handler.end_array();
    }
  }

  // A long text of plain characters (nothing escaped, nothing outside ASCII) after the opening
  // quote, handed over by where it lies when the handler takes it; otherwise nothing is read.
  template <typename Handler>
  bool offerRootText(Handler& handler) {
    const char* q = p_;
    while (q != end_) {
      const auto c = static_cast<unsigned char>(*q);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++q;
    }
    if (q == end_ || *q != '"' || static_cast<size_t>(q - p_) < kRootTextToTakeOver) return false;
    if (!handler.rootText(static_cast<size_t>(p_ - begin_), static_cast<size_t>(q - p_))) return false;
    p_ = q + 1;
    return true;
  }

  [[noreturn]] void fail(const char* what) const {
    throw Error("The data is not valid JSON: " + std::string(what) + " (at byte " + std::to_string(p_ - begin_) + ").");
  }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
      fail("unexpected characters");
    }
    p_ += word.size();
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  uint32_t readHex4() {
    if (end_ - p_ < 4) fail("a \\u escape is cut short");
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit(p_[i]);
      if (digit < 0) fail("a \\u escape needs four hexadecimal digits");
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    p_ += 4;
    return value;
  }

  // The string after its opening quote, into text_; stops after the closing quote. A `limited`
  // text longer than kMaxBackupTextBytes is refused as soon as it is. A text not `kept` is only
  // checked, and text_ holds nothing of it.
  void readString(bool limited, bool kept = true) {
    text_.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      if (kept) {
        text_.append(run, static_cast<size_t>(p_ - run));
      } else {
        text_.clear();  // what escapes and other scripts added
      }
      if (limited && text_.size() > kMaxBackupTextBytes) requireTextLength(text_);
      if (p_ == end_) fail("a text is not closed");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c < 0x20) fail("a control character inside a text");
      if (c >= 0x80) {
        const size_t length = utf8Length();
        text_.append(p_, length);
        p_ += length;
        continue;
      }
      // An escape.
      ++p_;
      if (p_ == end_) fail("a text is not closed");
      const char e = *p_++;
      switch (e) {
        case '"':
          text_ += '"';
          break;
        case '\\':
          text_ += '\\';
          break;
        case '/':
          text_ += '/';
          break;
        case 'b':
          text_ += '\b';
          break;
        case 'f':
          text_ += '\f';
          break;
        case 'n':
          text_ += '\n';
          break;
        case 'r':
          text_ += '\r';
          break;
        case 't':
          text_ += '\t';
          break;
        case 'u': {
          uint32_t code = readHex4();
          if (code >= 0xDC00 && code <= 0xDFFF) fail("a \\u escape holds a lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("a \\u escape holds a lone high surrogate");
            p_ += 2;
            const uint32_t low = readHex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a \\u escape holds a lone high surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(code, text_);
          break;
        }
        default:
          fail("an unknown escape in a text");
      }
    }
  }

  // The length of the well-formed UTF-8 sequence at p_, which starts with a byte of 0x80 or more.
  size_t utf8Length() {
    const size_t left = static_cast<size_t>(end_ - p_);
    const size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_), left);
    if (length == 0) fail("a text that is not valid UTF-8");
    return length;
  }

  template <typename Handler>
  void readNumber(Handler& handler) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) fail("unexpected characters");
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!digit()) fail("a number needs a digit after its decimal point");
      while (digit()) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digit()) fail("a number needs a digit in its exponent");
      while (digit()) ++p_;
    }
    if (integer) {
      if (negative) {
        int64_t value = 0;
        if (const auto r = std::from_chars(start, p_, value); r.ec == std::errc() && r.ptr == p_) {
          handler.number_integer(value);
          return;
        }
      } else {
        uint64_t value = 0;
        if (const auto r = std::from_chars(start, p_, value); r.ec == std::errc() && r.ptr == p_) {
          handler.number_unsigned(value);
          return;
        }
      }
    }
    // Decimals, and integers too large for 64 bits, as the nearest double.
    double value = 0;
    const auto r = std::from_chars(start, p_, value);
    if (r.ec == std::errc::result_out_of_range) {
      // Too small reads as zero (or the nearest tiny double), as the C library reads it; too
      // large is refused, as the library refuses it.
      const std::string token(start, p_);
      static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
      value = strtod_l(token.c_str(), nullptr, c);
      if (!std::isfinite(value)) fail("a number too large for a double");
    } else if (r.ec != std::errc() || r.ptr != p_) {
      fail("a number that cannot be read");
    }
    static const std::string unused;
    handler.number_float(value, unused);
  }

  const char* p_;
  const char* begin_;
  const char* end_;
  std::string text_;  // the last string or key read
};

// Reads a text as JSON for one member of its root object, keeping no other value: the texts of
// the rest are checked and let go as they are read.
class RootMemberReader {
 public:
  explicit RootMemberReader(std::string_view key) : key_(key) {}

  bool rootIsObject = false;
  std::optional<Json> member;

  bool keepsText() const { return atMember(); }
  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool value) { return scalar(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return scalar(Json(value)); }
  bool string(Json::string_t& value) { return scalar(atMember() ? Json(value) : Json()); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(Json::string_t& name) {
    if (depth_ == 1) onKey_ = name == key_;
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

 private:
  bool atMember() const { return depth_ == 1 && onKey_; }
  bool scalar(Json value) {
    if (atMember()) member = std::move(value);
    return true;
  }
  bool open(Json container) {
    if (depth_ >= kMaxNesting) {
      throw Error("The data nests lists and objects more than " + std::to_string(kMaxNesting) + " levels deep.");
    }
    if (depth_ == 0) rootIsObject = container.is_object();
    if (atMember()) member = std::move(container);  // only its kind
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::string_view key_;
  int depth_ = 0;
  bool onKey_ = false;
};

// Parses a document, handing every element of the eighteen arrays to `onElement` with its
// section, after `onArray` was told that section's array starts; the elements are never kept.
// Returns the rest of the document (its arrays empty).
Json walkBackupDocument(std::string_view text, const std::function<void(int)>& onArray,
                        const std::function<void(int, Json&)>& onElement,
                        std::optional<RootTextSpan>* rootText = nullptr) {
  BackupDocumentReader reader(onArray, onElement, rootText);
  JsonEventReader(text).run(reader);
  return std::move(reader.root);
}

// ", " and each field's column, in the schema's order.
std::string columnList(const db::SchemaBase& schema) {
  std::string out;
  for (const db::FieldDef& f : schema.fields()) out += ", " + db::quoteIdentifier(f.name);
  return out;
}

}  // namespace

// The staging database of an import. Each collection's table holds the record's place in the
// text (`_seq`), its id (null for one the database numbers) and its fields; each embedded list's
// table the parent's place and id, the position and the fields. The columns have no declared
// type, so every value is kept exactly as it was bound and meets the books' own column types
// only when it is copied, as if it had been bound there.
class BackupStaging {
 public:
  explicit BackupStaging(const std::filesystem::path& besides);
  ~BackupStaging();
  BackupStaging(const BackupStaging&) = delete;
  BackupStaging& operator=(const BackupStaging&) = delete;

  // An array of this section starts: the records of an earlier one of the same key are dropped.
  void startArray(int section);
  void add(int section, int64_t id, const void* record);
  // Writes out what was added and closes the file, ready to be read by another connection.
  void finish();

  const std::string& file() const { return file_; }
  // Whether some record of the section is numbered by the database.
  bool numbersRecords(int section) const { return sections_[static_cast<size_t>(section)].numbered; }

 private:
  struct Section {
    const db::SchemaBase* schema = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::vector<sqlite3_stmt*> childInserts;
    bool numbered = false;
  };

  [[noreturn]] void fail(const std::string& what) const;
  void exec(const std::string& sql);
  sqlite3_stmt* prepare(const std::string& sql);
  void step(sqlite3_stmt* stmt);
  void close();

  std::filesystem::path folder_;
  std::string file_;
  sqlite3* db_ = nullptr;
  std::vector<Section> sections_;
  int64_t nextSeq_ = 0;
};

namespace {

constexpr std::string_view kStagingFolderPrefix = ".quellix-restore-";

// A staging folder is named for the process that made it; one whose process is gone was left by
// an import that was killed, and goes when the next one starts.
void removeAbandonedStagingFolders(const std::filesystem::path& parent) {
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(parent, error); !error && it != std::filesystem::end(it);
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kStagingFolderPrefix)) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + kStagingFolderPrefix.size(), &end, 10);
    if (pid <= 0 || *end != '-' || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

}  // namespace

BackupStaging::BackupStaging(const std::filesystem::path& besides) {
  const std::filesystem::path parent = besides.empty() ? std::filesystem::temp_directory_path() : besides;
  removeAbandonedStagingFolders(parent);
  // A folder only its owner can enter, with a file only its owner can read: the records are
  // the whole of the books.
  std::string pattern =
      (parent / (std::string(kStagingFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw BackupStagingError("The records could not be set aside for the restore: a folder could not be made in " +
                             parent.string() + " (" + std::strerror(errno) + ").");
  }
  folder_ = pattern;
  try {
    file_ = (folder_ / "records.db").string();
    const int fd = ::open(file_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) fail(std::string("the file could not be made (") + std::strerror(errno) + ")");
    ::close(fd);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      fail(db_ ? sqlite3_errmsg(db_) : "the file could not be opened");
    }
    // Written once, read once, thrown away: no journal, no waiting for the disk.
    exec("PRAGMA page_size = 65536");
    exec("PRAGMA journal_mode = OFF");
    exec("PRAGMA synchronous = OFF");
    exec("PRAGMA locking_mode = EXCLUSIVE");
    exec("BEGIN");
    const auto& codecs = sectionCodecs();
    sections_.resize(codecs.size());
    for (size_t i = 0; i < codecs.size(); ++i) {
      const db::SchemaBase& schema = *codecs[i].schema;
      Section& section = sections_[i];
      section.schema = &schema;
      const std::string table = db::quoteIdentifier(schema.name());
      exec("CREATE TABLE " + table + " (_seq INTEGER PRIMARY KEY, id" + columnList(schema) + ")");
      section.insert =
          prepare("INSERT INTO " + table + " VALUES (" + db::placeholders(schema.fields().size() + 2) + ")");
      for (const db::ChildListDef& child : schema.children()) {
        const std::string childTable = db::quoteIdentifier(db::childTableName(schema, child));
        exec("CREATE TABLE " + childTable + " (_seq, _parent, _pos" + columnList(*child.schema) + ")");
        section.childInserts.push_back(prepare("INSERT INTO " + childTable + " VALUES (" +
                                               db::placeholders(child.schema->fields().size() + 3) + ")"));
      }
    }
  } catch (...) {
    close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

BackupStaging::~BackupStaging() {
  close();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void BackupStaging::close() {
  for (Section& section : sections_) {
    sqlite3_finalize(section.insert);
    section.insert = nullptr;
    for (sqlite3_stmt*& stmt : section.childInserts) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
  }
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void BackupStaging::fail(const std::string& what) const {
  throw BackupStagingError("The records could not be set aside for the restore in " + file_ + ": " + what + ".");
}

void BackupStaging::exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db_));
}

sqlite3_stmt* BackupStaging::prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK) {
    fail(sqlite3_errmsg(db_));
  }
  return stmt;
}

void BackupStaging::step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) fail(sqlite3_errmsg(db_));
}

void BackupStaging::startArray(int section) {
  Section& s = sections_[static_cast<size_t>(section)];
  exec("DELETE FROM " + db::quoteIdentifier(s.schema->name()));
  for (const db::ChildListDef& child : s.schema->children()) {
    exec("DELETE FROM " + db::quoteIdentifier(db::childTableName(*s.schema, child)));
  }
  s.numbered = false;
}

void BackupStaging::add(int section, int64_t id, const void* record) {
  Section& s = sections_[static_cast<size_t>(section)];
  const int64_t seq = ++nextSeq_;
  const auto bindIdentity = [&](db::Statement& statement) {
    statement.bindInt(1, seq);
    if (id == db::kAutoIncrement) {
      statement.bindNull(2);
    } else {
      statement.bindInt(2, id);
    }
  };
  if (id == db::kAutoIncrement) s.numbered = true;
  {
    db::Statement statement(s.insert);
    bindIdentity(statement);
    const auto& fields = s.schema->fields();
    for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(statement, static_cast<int>(f) + 3, record);
    step(s.insert);
  }
  const auto& children = s.schema->children();
  for (size_t k = 0; k < children.size(); ++k) {
    const db::ChildListDef& child = children[k];
    const size_t n = child.size(record);
    const auto& fields = child.schema->fields();
    for (size_t i = 0; i < n; ++i) {
      const void* element = child.at(record, i);
      db::Statement statement(s.childInserts[k]);
      bindIdentity(statement);
      statement.bindInt(3, static_cast<int64_t>(i));
      for (size_t f = 0; f < fields.size(); ++f) fields[f].bind(statement, static_cast<int>(f) + 4, element);
      step(s.childInserts[k]);
    }
  }
}

void BackupStaging::finish() {
  if (db_ == nullptr) return;
  // The records the database numbers are copied one at a time, each with its embedded rows.
  for (Section& s : sections_) {
    if (!s.numbered) continue;
    for (const db::ChildListDef& child : s.schema->children()) {
      const std::string table = db::childTableName(*s.schema, child);
      exec("CREATE INDEX " + db::quoteIdentifier(table + "__seq") + " ON " + db::quoteIdentifier(table) +
           " (_seq, _pos)");
    }
  }
  exec("COMMIT");
  close();
}

namespace {

ParsedBackup parseDocument(std::string_view text, const Clock& clock,
                           const std::optional<std::filesystem::path>& stagingFolder,
                           std::optional<RootTextSpan>* rootText) {
  const auto& codecs = sectionCodecs();
  ParsedBackup parsed;
  parsed.sectionErrors.resize(codecs.size());
  BackupStaging* staging = nullptr;
  if (stagingFolder) {
    parsed.staging = std::make_shared<BackupStaging>(*stagingFolder);
    staging = parsed.staging.get();
  }
  // Two records of a collection under one id would be stored as one, the first lost without a
  // word: such a file is damaged, and refused before anything is replaced.
  std::vector<std::unordered_set<int64_t>> ids(codecs.size());
  parsed.root = walkBackupDocument(
      text,
      [&](int section) {
        // A key given twice counts with its last array, as for the JSON value itself.
        parsed.sectionErrors[section] = nullptr;
        ids[section].clear();
        if (staging) staging->startArray(section);
      },
      [&](int section, const Json& element) {
        if (parsed.sectionErrors[section]) return;
        try {
          codecs[section].convert(element, clock, [&](int64_t id, const void* record) {
            if (id != db::kAutoIncrement && !ids[section].insert(id).second) {
              throw Error(std::string("The backup file is damaged: more than one of its \"") + codecs[section].key +
                          "\" records has the id " + std::to_string(id) +
                          ". Your data was not changed; restore another backup.");
            }
            if (staging) {
              staging->add(section, id, record);
              ++parsed.stagedRecords;
            }
          });
        } catch (const BackupStagingError&) {
          throw;
        } catch (...) {
          parsed.sectionErrors[section] = std::current_exception();
          std::unordered_set<int64_t>().swap(ids[section]);
        }
      },
      rootText);
  if (staging) staging->finish();
  return parsed;
}

}  // namespace

ParsedBackup parseBackupDocument(std::string_view text, const Clock& clock,
                                 const std::optional<std::filesystem::path>& stagingFolder) {
  return parseDocument(text, clock, stagingFolder, nullptr);
}

void requireConvertedRecords(const ParsedBackup& parsed) {
  const JsonReader reader(parsed.root, "Backup");
  const auto& codecs = sectionCodecs();
  for (size_t i = 0; i < codecs.size(); ++i) {
    if (reader.has(codecs[i].key)) reader.requireArray(codecs[i].key);
    if (i < parsed.sectionErrors.size() && parsed.sectionErrors[i]) std::rethrow_exception(parsed.sectionErrors[i]);
  }
}

namespace {

// Drops the indexes of `tables` that allow repeated keys and returns the statements that make
// them again. Built once over all the rows, an index is one sort instead of an entry put in
// place for every row written. Unique indexes stay, so a file that breaks one is refused by the
// row that breaks it.
std::vector<std::string> dropRepeatableIndexes(db::Database& db, const std::vector<std::string>& tables) {
  std::vector<std::pair<std::string, std::string>> indexes;
  {
    std::string sql =
        "SELECT m.name, m.sql FROM sqlite_master m WHERE m.type = 'index' AND m.sql IS NOT NULL"
        " AND m.tbl_name IN (";
    for (size_t i = 0; i < tables.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
    sql += ") ORDER BY m.name";
    ReadModelQuery query(db, sql);
    for (size_t i = 0; i < tables.size(); ++i) query.bind(static_cast<int>(i) + 1, tables[i]);
    while (query.next()) indexes.emplace_back(query.text(0), query.text(1));
  }
  std::vector<std::string> rebuild;
  for (const auto& [name, sql] : indexes) {
    if (!sql.starts_with("CREATE INDEX")) continue;  // SQLite keeps the opening words in capitals
    db.exec("DROP INDEX " + db::quoteIdentifier(name));
    rebuild.push_back(sql);
  }
  return rebuild;
}

constexpr const char* kStagingSchema = "quellix_restore";

// Copies one collection's set-aside records into the emptied books, in the text's order. Where
// the database numbers some of them, one at a time, each followed by its embedded rows under
// the number it was given; otherwise each table in one statement.
void copyStagedRecords(db::Database& db, const db::SchemaBase& schema, bool numbered) {
  const std::string table = db::quoteIdentifier(schema.name());
  const std::string staged = std::string(kStagingSchema) + "." + table;
  const std::string columns = "id" + columnList(schema);
  // The books keep folded copies of some texts beside them; they are made as the rows go in.
  const std::string written = columns + db::foldedColumnList(schema);
  const std::string read = columns + db::foldedValueList(schema);
  if (!numbered) {
    db.runWrite("INSERT INTO main." + table + " (" + written + ") SELECT " + read + " FROM " + staged +
                " ORDER BY _seq");
    for (const db::ChildListDef& child : schema.children()) {
      const std::string childTable = db::quoteIdentifier(db::childTableName(schema, child));
      const std::string childColumns = "_parent, _pos" + columnList(*child.schema);
      db.runWrite("INSERT INTO main." + childTable + " (" + childColumns + db::foldedColumnList(*child.schema) +
                  ") SELECT " + childColumns + db::foldedValueList(*child.schema) + " FROM " + kStagingSchema + "." +
                  childTable + " ORDER BY rowid");
    }
    return;
  }
  std::vector<int64_t> places;
  {
    ReadModelQuery query(db, "SELECT _seq FROM " + staged + " ORDER BY _seq");
    while (query.next()) places.push_back(query.integer(0));
  }
  const std::string insertRecord =
      "INSERT INTO main." + table + " (" + written + ") SELECT " + read + " FROM " + staged + " WHERE _seq = ?";
  std::vector<std::string> insertChildren;
  for (const db::ChildListDef& child : schema.children()) {
    const std::string childTable = db::quoteIdentifier(db::childTableName(schema, child));
    const std::string childColumns = columnList(*child.schema);
    insertChildren.push_back("INSERT INTO main." + childTable + " (_parent, _pos" + childColumns +
                             db::foldedColumnList(*child.schema) + ") SELECT ?, _pos" + childColumns +
                             db::foldedValueList(*child.schema) + " FROM " + kStagingSchema + "." + childTable +
                             " WHERE _seq = ? ORDER BY _pos");
  }
  for (const int64_t place : places) {
    const int64_t id = db.runWrite(insertRecord, {place});
    for (const std::string& sql : insertChildren) db.runWrite(sql, {id, place});
  }
}

}  // namespace

void replaceDatabaseContents(db::Database& db, const ParsedBackup& parsed, const std::function<void()>& beforeCommit) {
  if (!parsed.staging) throw std::logic_error("replaceDatabaseContents: the records were not set aside");
  const auto& codecs = sectionCodecs();
  {
    sqlite3_stmt* attach = nullptr;
    const std::string sql = std::string("ATTACH DATABASE ? AS ") + kStagingSchema;
    int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach, 1, parsed.staging->file().c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
      throw db::StorageError("The records set aside for the restore could not be opened: " +
                             std::string(sqlite3_errmsg(db.handle())));
    }
  }
  struct Detach {
    db::Database& db;
    ~Detach() {
      const std::string sql = std::string("DETACH DATABASE ") + kStagingSchema;
      sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    }
  } detach{db};
  db.write([&] {
    // The journal's and the documents' kept totals are built again from the stored rows once
    // they are all in, in this transaction: in bulk, rather than by triggers on every row deleted
    // and inserted.
    LedgerDayTotals::dropForBulkWrite(db);
    KeptTotals::dropForBulkWrite(db);
    StockMovementCounts::dropForBulkWrite(db);
    TransactionSearchText::dropForBulkWrite(db);
    ProductSearchLog::dropForBulkWrite(db);
    for (const SectionCodec& codec : codecs) codec.clear(db);
    std::vector<std::string> tables;
    for (const SectionCodec& codec : codecs) {
      tables.push_back(codec.schema->name());
      for (const db::ChildListDef& child : codec.schema->children()) {
        tables.push_back(db::childTableName(*codec.schema, child));
      }
    }
    const std::vector<std::string> indexes = dropRepeatableIndexes(db, tables);

    for (size_t i = 0; i < codecs.size(); ++i) {
      copyStagedRecords(db, *codecs[i].schema, parsed.staging->numbersRecords(static_cast<int>(i)));
    }

    for (const std::string& sql : indexes) db.exec(sql);
    LedgerDayTotals::ensure(db);
    KeptTotals::ensure(db);
    StockMovementCounts::ensure(db);
    TransactionSearchText::ensure(db);
    ProductSearchLog::ensure(db);
    // A backup of older books may carry parties whose balance disagrees with their ledger: they
    // are brought to their ledgers here, in the restore's own transaction, so that the list and
    // the ledger agree as soon as the books are back, whichever way they were restored.
    PartyBalances::reconcile(db);
    if (beforeCommit) beforeCommit();
  });
}

void requireUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Eight bytes at a time while they are all ASCII, as nearly all of a backup is.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const size_t length = utf8SequenceLength(bytes + i, n - i);
    if (length == 0) throw Error("The text is not valid UTF-8 (at byte " + std::to_string(i) + ").");
    i += length;
  }
}

std::optional<Json> backupRootMember(std::string_view text, std::string_view key) {
  RootMemberReader reader(key);
  JsonEventReader(text).run(reader);
  if (!reader.rootIsObject) throw Error("Root JSON value must be an object.");
  return std::move(reader.member);
}

ParsedBackup parseBackupRoot(std::string_view text, const Clock& clock,
                             const std::optional<std::filesystem::path>& stagingFolder) {
  ParsedBackup parsed = parseBackupDocument(text, clock, stagingFolder);
  if (!parsed.root.is_object()) throw Error("Root JSON value must be an object.");
  return parsed;
}

ParsedBackup parseBackupRootTakingText(std::string& text, const Clock& clock,
                                       const std::optional<std::filesystem::path>& stagingFolder) {
  std::optional<RootTextSpan> rootText;
  ParsedBackup parsed = parseDocument(text, clock, stagingFolder, &rootText);
  if (!parsed.root.is_object()) throw Error("Root JSON value must be an object.");
  if (rootText) {
    text.erase(0, rootText->offset);
    text.resize(rootText->length);
    parsed.root[rootText->key] = std::move(text);
  }
  text.clear();
  return parsed;
}

ParsedBackup openBackupEnvelope(const std::vector<crypto::Bytes>& keys, Json& envelope, const Clock& clock,
                                std::string& text, const std::optional<std::filesystem::path>& stagingFolder) {
  text = takeBackupPayloadText(keys, envelope);
  ParsedBackup parsed = parseBackupDocument(text, clock, stagingFolder);
  if (!parsed.root.is_object()) throw Error("Decrypted backup is not a JSON object.");
  return parsed;
}

void requireEnvelopeOwner(const Json& outerOwner, const Json& inner) {
  const auto innerOwner = inner.find("exportedForUserId");
  if (!outerOwner.is_null() && innerOwner != inner.end() && !innerOwner->is_null() && *innerOwner != outerOwner) {
    throw Error(
        "Backup ownership metadata does not match encrypted contents. The file may be corrupted or tampered with.");
  }
}

std::string readBackupFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("The backup file " + file.string() + " could not be opened.");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Error("The backup file " + file.string() + " could not be read.");
  return bytes;
}

}  // namespace quellix
