#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/server_records.h"

namespace quellix::standin {

inline constexpr char kBackupBucket[] = "user_backups";

// "a/b/c" in UTF-8 with no empty, "." or ".." segment and no control character; none otherwise.
std::optional<std::vector<std::string>> keySegments(const std::string& path);

// Whether `caller` may write `path`: each account writes only inside the folder named by its id.
bool isOwnFolderKey(const std::string& userId, const std::string& path);

// A new object of these bytes, stamped now.
StoredObject newStoredObject(const std::string& bucket, const std::string& path, const std::string& ownerId,
                             const std::string& contentType, const std::string& cacheControl, std::string data,
                             int64_t nowMicros);

}  // namespace quellix::standin
