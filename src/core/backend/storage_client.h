#pragma once

#include <chrono>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend/backend_http.h"
#include "core/backend/storage_object.h"

namespace quellix {

class AuthClient;

struct StorageUploadOptions {
  bool upsert = false;  // replace an object of the same path instead of failing
  std::string contentType = "application/octet-stream";
  std::string cacheControl = "3600";
  std::optional<std::chrono::milliseconds> timeout;  // the configured transfer limit when empty
};

struct StorageListOptions {
  int limit = 100;
  int offset = 0;
  std::string sortColumn = "name";  // "name", "created_at", "updated_at", "last_accessed_at"
  bool sortAscending = true;
  std::string search;  // keeps names that begin with this text
};

// The backend's file storage, called as the signed-in user. Paths are relative to the
// bucket ("<user id>/backup_....json"). Every call throws BackendError on failure.
class StorageClient {
 public:
  StorageClient(const BackendHttp& http, AuthClient& auth) : http_(http), auth_(auth) {}

  // Returns the stored key ("bucket/path").
  std::string upload(const std::string& bucket, const std::string& path, std::string_view bytes,
                     const StorageUploadOptions& options = {});
  std::string uploadFile(const std::string& bucket, const std::string& path, const std::filesystem::path& file,
                         const StorageUploadOptions& options = {});
  // Uploads `size` bytes read from `in` the way the storage takes large files: the resumable
  // (TUS 1.0.0) upload at /storage/v1/upload/resumable, in chunks of `chunkBytes`, so no request
  // holds more than one chunk and a broken chunk is sent again from where the server stopped.
  // The object appears only once the last chunk has arrived.
  static constexpr int64_t kResumableChunkBytes = int64_t{6} * 1024 * 1024;  // what the hosted storage requires
  void uploadResumable(const std::string& bucket, const std::string& path, std::istream& in, int64_t size,
                       const StorageUploadOptions& options = {}, int64_t chunkBytes = kResumableChunkBytes);
  // The entries directly inside the folder `prefix` ("" for the bucket's root).
  std::vector<StorageObject> list(const std::string& bucket, const std::string& prefix,
                                  const StorageListOptions& options = {});
  std::string download(const std::string& bucket, const std::string& path,
                       std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Writes the object's bytes to `file` (created or truncated).
  void downloadToFile(const std::string& bucket, const std::string& path, const std::filesystem::path& file,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Removes the paths in one request; returns the objects that were removed.
  std::vector<StorageObject> remove(const std::string& bucket, const std::vector<std::string>& paths);

 private:
  const BackendHttp& http_;
  AuthClient& auth_;
};

}  // namespace quellix
