#include "backend/storage_objects.h"

#include "backend/server_crypto.h"
#include "core/util/utf8.h"

namespace quellix::standin {

namespace {
constexpr size_t kMaxKeyLength = 1024;
}  // namespace

std::optional<std::vector<std::string>> keySegments(const std::string& path) {
  if (path.empty() || path.size() > kMaxKeyLength) return std::nullopt;
  if (firstNonUtf8Byte(path)) return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    for (char c : segment) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    }
    segments.push_back(segment);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

bool isOwnFolderKey(const std::string& userId, const std::string& path) {
  auto segments = keySegments(path);
  return segments && segments->size() >= 2 && segments->front() == userId;
}

StoredObject newStoredObject(const std::string& bucket, const std::string& path, const std::string& ownerId,
                             const std::string& contentType, const std::string& cacheControl, std::string data,
                             int64_t nowMicros) {
  StoredObject object;
  object.bucket = bucket;
  object.path = path;
  object.ownerId = ownerId;
  object.id = randomUuid();
  object.contentType = contentType.empty() ? "application/octet-stream" : contentType;
  object.cacheControl = cacheControl.empty() ? "no-cache" : cacheControl;
  object.etag = md5Hex(data);
  object.size = static_cast<int64_t>(data.size());
  object.createdAt = object.updatedAt = nowMicros;
  object.data = std::move(data);
  return object;
}

}  // namespace quellix::standin
