#include "core/backend/storage_client.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/backend/auth_client.h"
#include "core/backend/url_text.h"

namespace quellix {

namespace {

BackendError storageError(const std::string& message, BackendError::Kind kind = BackendError::Kind::client) {
  return BackendError(message, BackendError::Service::storage, kind);
}

// Removes a leading "/" and empty segments the way the storage expects its keys, and
// refuses "." and ".." segments, which would name another folder.
std::string cleanPath(const std::string& path) {
  std::string out;
  std::istringstream segments(path);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    if (segment.empty()) continue;
    if (segment == "." || segment == "..") throw storageError("The storage path \"" + path + "\" is not allowed.");
    if (!out.empty()) out += '/';
    out += segment;
  }
  return out;
}


std::vector<StorageObject> parseObjects(const HttpResponse& response) {
  Json json = parseJsonOrDiscarded(response.body);
  if (!json.is_array()) {
    throw storageError("The storage service sent a listing in an unexpected form.", BackendError::Kind::reply);
  }
  std::vector<StorageObject> objects;
  for (const Json& entry : json) {
    if (!entry.is_object()) continue;
    StorageObject object;
    object.name = optionalStringMember(entry, "name").value_or("");
    object.id = optionalStringMember(entry, "id");
    object.createdAt = optionalStringMember(entry, "created_at");
    object.updatedAt = optionalStringMember(entry, "updated_at");
    object.lastAccessedAt = optionalStringMember(entry, "last_accessed_at");
    if (auto it = entry.find("metadata"); it != entry.end()) object.metadata = *it;
    objects.push_back(std::move(object));
  }
  return objects;
}

}  // namespace

std::string StorageClient::upload(const std::string& bucket, const std::string& path, std::string_view bytes,
                                  const StorageUploadOptions& options) {
  std::string clean = cleanPath(path);
  if (clean.empty()) throw storageError("An upload needs a file name.");
  BackendHttp::Call call;
  call.service = BackendError::Service::storage;
  call.method = "POST";
  call.path = "/storage/v1/object/" + url::encodeComponent(bucket) + "/" + url::encodePath(clean);
  call.bearer = auth_.accessTokenForCall();
  call.headers.emplace_back("Content-Type", options.contentType);
  call.headers.emplace_back("Cache-Control", "max-age=" + options.cacheControl);
  call.headers.emplace_back("x-upsert", options.upsert ? "true" : "false");
  call.body.assign(bytes.data(), bytes.size());
  call.timeout = options.timeout.value_or(http_.config().transferTimeout);
  HttpResponse response = http_.sendExpectingSuccess(call);
  Json json = parseJsonOrDiscarded(response.body);
  if (json.is_object()) {
    if (auto key = optionalStringMember(json, "Key")) return *key;
  }
  return bucket + "/" + clean;
}

std::string StorageClient::uploadFile(const std::string& bucket, const std::string& path,
                                      const std::filesystem::path& file, const StorageUploadOptions& options) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("The file " + file.string() + " could not be opened.");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Error("The file " + file.string() + " could not be read.");
  return upload(bucket, path, bytes, options);
}

std::vector<StorageObject> StorageClient::list(const std::string& bucket, const std::string& prefix,
                                               const StorageListOptions& options) {
  Json body = {{"prefix", cleanPath(prefix)},
               {"limit", options.limit},
               {"offset", options.offset},
               {"sortBy", {{"column", options.sortColumn}, {"order", options.sortAscending ? "asc" : "desc"}}},
               {"search", options.search}};
  BackendHttp::Call call;
  call.service = BackendError::Service::storage;
  call.method = "POST";
  call.path = "/storage/v1/object/list/" + url::encodeComponent(bucket);
  call.bearer = auth_.accessTokenForCall();
  call.headers.emplace_back("Content-Type", "application/json");
  call.body = body.dump();
  return parseObjects(http_.sendExpectingSuccess(call));
}

std::string StorageClient::download(const std::string& bucket, const std::string& path,
                                    std::optional<std::chrono::milliseconds> timeout) {
  std::string clean = cleanPath(path);
  if (clean.empty()) throw storageError("A download needs a file name.");
  BackendHttp::Call call;
  call.service = BackendError::Service::storage;
  call.path = "/storage/v1/object/" + url::encodeComponent(bucket) + "/" + url::encodePath(clean);
  call.bearer = auth_.accessTokenForCall();
  call.timeout = timeout.value_or(http_.config().transferTimeout);
  return http_.sendExpectingSuccess(call).body;
}

void StorageClient::downloadToFile(const std::string& bucket, const std::string& path,
                                   const std::filesystem::path& file,
                                   std::optional<std::chrono::milliseconds> timeout) {
  std::string bytes = download(bucket, path, timeout);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Error("The file " + file.string() + " could not be written.");
}

std::vector<StorageObject> StorageClient::remove(const std::string& bucket, const std::vector<std::string>& paths) {
  Json prefixes = Json::array();
  for (const auto& path : paths) {
    std::string clean = cleanPath(path);
    if (clean.empty()) throw storageError("A file to remove needs a name.");
    prefixes.push_back(clean);
  }
  BackendHttp::Call call;
  call.service = BackendError::Service::storage;
  call.method = "DELETE";
  call.path = "/storage/v1/object/" + url::encodeComponent(bucket);
  call.bearer = auth_.accessTokenForCall();
  call.headers.emplace_back("Content-Type", "application/json");
  call.body = Json({{"prefixes", prefixes}}).dump();
  return parseObjects(http_.sendExpectingSuccess(call));
}

}  // namespace quellix
