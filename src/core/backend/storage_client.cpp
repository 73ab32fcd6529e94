#include "core/backend/storage_client.h"

#include <algorithm>
#include <cstdint>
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

// Standard base64, for the upload's metadata header.
std::string base64(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < text.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(text[i]) << 16;
    if (i + 1 < text.size()) n |= static_cast<uint8_t>(text[i + 1]) << 8;
    if (i + 2 < text.size()) n |= static_cast<uint8_t>(text[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < text.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < text.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::optional<int64_t> offsetHeader(const HttpResponse& response) {
  const std::string text = response.header("Upload-Offset");
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

}  // namespace

void StorageClient::uploadResumable(const std::string& bucket, const std::string& path, std::istream& in, int64_t size,
                                    const StorageUploadOptions& options, int64_t chunkBytes) {
  std::string clean = cleanPath(path);
  if (clean.empty()) throw storageError("An upload needs a file name.");
  if (size < 0 || chunkBytes <= 0) throw storageError("An upload needs a size and a chunk size.");
  auto call = [&](const std::string& method, const std::string& where) {
    BackendHttp::Call c;
    c.service = BackendError::Service::storage;
    c.method = method;
    c.path = where;
    c.bearer = auth_.accessTokenForCall();
    c.headers.emplace_back("Tus-Resumable", "1.0.0");
    return c;
  };

  BackendHttp::Call create = call("POST", "/storage/v1/upload/resumable");
  create.headers.emplace_back("Upload-Length", std::to_string(size));
  create.headers.emplace_back("Upload-Metadata", "bucketName " + base64(bucket) + ",objectName " + base64(clean) +
                                                     ",contentType " + base64(options.contentType) + ",cacheControl " +
                                                     base64(options.cacheControl));
  create.headers.emplace_back("x-upsert", options.upsert ? "true" : "false");
  const HttpResponse created = http_.sendExpectingSuccess(create);
  // The upload's own address. The session's token goes to this backend only, never to an
  // address the reply names elsewhere.
  std::string location = created.header("Location");
  const std::string& base = http_.config().url;
  if (location.rfind(base, 0) == 0) location.erase(0, base.size());
  if (location.rfind("/storage/v1/upload/resumable/", 0) != 0) {
    throw storageError("The storage service sent an upload address this program does not use.",
                       BackendError::Kind::reply);
  }

  int64_t offset = 0;
  int retriesLeft = 3;
  std::string chunk;
  while (offset < size) {
    chunk.resize(static_cast<size_t>(std::min(chunkBytes, size - offset)));
    in.seekg(offset);
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() != static_cast<std::streamsize>(chunk.size())) {
      throw Error("The file being uploaded could not be read to its end.");
    }
    BackendHttp::Call patch = call("PATCH", location);
    patch.headers.emplace_back("Upload-Offset", std::to_string(offset));
    patch.headers.emplace_back("Content-Type", "application/offset+octet-stream");
    patch.body = std::move(chunk);
    patch.timeout = options.timeout.value_or(http_.config().requestTimeout);
    try {
      const HttpResponse sent = http_.sendExpectingSuccess(patch);
      const auto next = offsetHeader(sent);
      if (!next || *next <= offset || *next > size) {
        throw storageError("The storage service confirmed an unexpected part of the upload.",
                           BackendError::Kind::reply);
      }
      offset = *next;
    } catch (const BackendError& error) {
      // A chunk lost on the way is sent again from where the server says it stopped.
      if (!error.noReply() || retriesLeft-- == 0) throw;
      const HttpResponse head = http_.sendExpectingSuccess(call("HEAD", location));
      const auto confirmed = offsetHeader(head);
      if (!confirmed || *confirmed < 0 || *confirmed > size) throw;
      offset = *confirmed;
    }
    chunk = std::move(patch.body);
  }
}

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
