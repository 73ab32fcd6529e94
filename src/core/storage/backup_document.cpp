#include "core/storage/backup_document.h"

#include <cmath>
#include <type_traits>

#include "core/util/error.h"

namespace quellix {

namespace {

constexpr size_t kSinkChunkBytes = size_t{1} << 20;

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

size_t BackupRecords::size() const {
  return std::apply([](const auto&... lists) { return (lists.size() + ...); }, lists_);
}

void writeBackupDocument(db::Database& source, const DateTime& timestamp, const std::optional<std::string>& owner,
                         const std::function<void(std::string_view)>& sink) {
  Json header = Json::object();
  header["version"] = kBackupFormatVersion;
  header["timestamp"] = timestamp.toLocal().toIso8601();
  header["exportedForUserId"] = owner ? Json(*owner) : Json(nullptr);
  std::string text = header.dump();
  text.pop_back();  // the object stays open for the arrays

  forEachBackupSection([&]<typename T>(BackupSection<T> section) {
    const std::vector<T> rows = source.collection<T>().filter().findAll();
    text += ",\"";
    text += section.key;
    text += "\":[";
    bool first = true;
    for (const T& row : rows) {
      const Json json = row.toJson();
      // JSON has no form for NaN or infinity; written as null it would come back as a
      // conversion failure, or worse as a missing amount, so the whole export stops here.
      if (auto path = nonFinitePath(json, "")) {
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
    }
    text += ']';
  });
  text += '}';
  sink(text);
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

BackupRecords readBackupRecords(const Json& document, const Clock& clock) {
  const JsonReader reader(document, "Backup");
  BackupRecords records;
  forEachBackupSection([&]<typename T>(BackupSection<T> section) {
    if (!reader.has(section.key)) return;
    const Json& array = reader.requireArray(section.key);
    std::vector<T>& list = records.of<T>();
    list.reserve(array.size());
    for (const Json& element : array) list.push_back(recordFromJson<T>(element, clock));
  });
  return records;
}

void replaceDatabaseContents(db::Database& db, BackupRecords& records) {
  db.write([&] {
    forEachBackupSection([&]<typename T>(BackupSection<T>) { db.collection<T>().clear(); });
    forEachBackupSection([&]<typename T>(BackupSection<T>) {
      const db::Collection<T> collection = db.collection<T>();
      for (T& record : records.of<T>()) collection.put(record);
    });
  });
}

void requireUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = bytes[i];
    size_t length = 0;
    uint32_t codePoint = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      codePoint = c & 0x07;
    }
    bool valid = length != 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
      codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8 either.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) throw Error("The text is not valid UTF-8 (at byte " + std::to_string(i) + ").");
    i += length;
  }
}

}  // namespace quellix
