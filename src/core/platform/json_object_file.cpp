#include "core/platform/json_object_file.h"

#include "core/util/logger.h"

namespace quellix {

JsonObjectFile::Loaded JsonObjectFile::load() const {
  Loaded loaded;
  try {
    const std::optional<std::string> text = files_.readFileIfExists(path_);
    if (!text) return loaded;
    Json parsed = parseJson(*text);
    if (!parsed.is_object()) {
      loaded.damaged = true;
      return loaded;
    }
    loaded.object = std::move(parsed);
  } catch (const std::exception& e) {
    // The contents are never logged: this file may hold secrets.
    Logger::warning("The file " + path_.string() + " is damaged and reads as empty: " + e.what());
    loaded.damaged = true;
  }
  return loaded;
}

void JsonObjectFile::save(const Json& object) const { files_.writeFileAtomically(path_, object.dump(2) + "\n", 0600); }

}  // namespace quellix
