#include <httplib.h>

#include <map>
#include <mutex>

#include "backend/routes.h"
#include "backend/server_context.h"
#include "backend/server_crypto.h"
#include "backend/storage_objects.h"

namespace quellix::standin {

namespace {

// The storage's resumable uploads (TUS 1.0.0 with its creation and termination extensions), as
// the hosted storage takes large files: a POST announces the object and its length, PATCH
// requests append chunks at the offset the server has, HEAD tells that offset, DELETE gives up.
// The object is stored, and becomes visible, only when its last byte has arrived.
constexpr char kTusVersion[] = "1.0.0";
constexpr char kRoot[] = "/storage/v1/upload/resumable";
constexpr int64_t kMaxUploadBytes = int64_t{8} * 1024 * 1024 * 1024;
// Unfinished uploads kept per account; the oldest goes when another starts.
constexpr size_t kMaxOpenUploadsPerUser = 8;

struct OpenUpload {
  std::string ownerId;
  std::string path;
  int64_t length = 0;
  std::string data;
  std::string contentType;
  std::string cacheControl;
  bool upsert = false;
  int64_t startedAt = 0;
};

std::optional<int64_t> decimal(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

std::optional<std::string> base64Decoded(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pads = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++pads;
        n <<= 6;
        continue;
      }
      const size_t at = kAlphabet.find(c);
      if (at == std::string::npos || pads > 0) return std::nullopt;
      n = (n << 6) | static_cast<uint32_t>(at);
    }
    out += static_cast<char>((n >> 16) & 0xFF);
    if (pads < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pads < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

// "key base64,key base64": the values decoded; none when the header is malformed.
std::optional<std::map<std::string, std::string>> parseMetadata(const std::string& header) {
  std::map<std::string, std::string> values;
  size_t start = 0;
  while (start <= header.size() && !header.empty()) {
    size_t comma = header.find(',', start);
    std::string pair = header.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
    const size_t space = pair.find(' ');
    const std::string key = pair.substr(0, space);
    if (key.empty()) return std::nullopt;
    if (space == std::string::npos) {
      values[key] = "";
    } else {
      auto value = base64Decoded(pair.substr(space + 1));
      if (!value) return std::nullopt;
      values[key] = *value;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values;
}

class ResumableUploadRoutes {
 public:
  explicit ResumableUploadRoutes(ServerContext& context) : ctx_(context) {}

  void install(httplib::Server& http) {
    http.Options(kRoot, [](const httplib::Request&, httplib::Response& r) { describe(r); });
    http.Post(kRoot, [this](const httplib::Request& q, httplib::Response& r) {
      handle(q, r, &ResumableUploadRoutes::create);
    });
    const std::string one = std::string(kRoot) + "/([0-9a-f-]+)";
    // HEAD requests reach the GET handler; the body is left out.
    http.Get(one,
             [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &ResumableUploadRoutes::offset); });
    http.Patch(
        one, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &ResumableUploadRoutes::append); });
    http.Delete(one, [this](const httplib::Request& q, httplib::Response& r) {
      handle(q, r, &ResumableUploadRoutes::terminate);
    });
  }

 private:
  using Handler = void (ResumableUploadRoutes::*)(const Caller&, const httplib::Request&, httplib::Response&);

  static void describe(httplib::Response& response) {
    response.status = 204;
    response.set_header("Tus-Resumable", kTusVersion);
    response.set_header("Tus-Version", kTusVersion);
    response.set_header("Tus-Extension", "creation,termination");
    response.set_header("Tus-Max-Size", std::to_string(kMaxUploadBytes));
  }

  void handle(const httplib::Request& request, httplib::Response& response, Handler handler) {
    if (!ctx_.checkApiKey(request, response)) return;
    response.set_header("Tus-Resumable", kTusVersion);
    if (request.get_header_value("Tus-Resumable") != kTusVersion) {
      response.set_header("Tus-Version", kTusVersion);
      return sendStorageError(response, 412, "InvalidRequest", "Tus-Resumable must be 1.0.0.");
    }
    Caller caller = ctx_.caller(request);
    if (caller.status == Caller::Status::invalid) {
      return sendStorageError(response, 403, "Unauthorized", caller.expired ? "jwt expired" : caller.problem);
    }
    if (!caller.isUser()) {
      return sendStorageError(response, 403, "Unauthorized", "new row violates row-level security policy");
    }
    (this->*handler)(caller, request, response);
  }

  void create(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    const auto length = decimal(request.get_header_value("Upload-Length"));
    if (!length) return sendStorageError(response, 400, "InvalidRequest", "Upload-Length must be a whole number.");
    if (*length > kMaxUploadBytes) {
      return sendStorageError(response, 413, "Payload too large", "The object exceeded the maximum allowed size");
    }
    const auto metadata = parseMetadata(request.get_header_value("Upload-Metadata"));
    if (!metadata) return sendStorageError(response, 400, "InvalidRequest", "Upload-Metadata is malformed.");
    auto field = [&](const char* name) {
      auto it = metadata->find(name);
      return it == metadata->end() ? std::string() : it->second;
    };
    if (field("bucketName") != kBackupBucket)
      return sendStorageError(response, 404, "Bucket not found", "Bucket not found");
    const std::string path = field("objectName");
    if (!keySegments(path)) return sendStorageError(response, 400, "InvalidKey", "Invalid key: " + path);
    if (!isOwnFolderKey(caller.userId, path)) {
      return sendStorageError(response, 403, "Unauthorized", "new row violates row-level security policy");
    }
    OpenUpload upload;
    upload.ownerId = caller.userId;
    upload.path = path;
    upload.length = *length;
    upload.contentType = field("contentType");
    const std::string seconds = field("cacheControl");
    if (!seconds.empty() && seconds.find_first_not_of("0123456789") == std::string::npos && seconds.size() <= 10) {
      upload.cacheControl = "max-age=" + seconds;
    }
    upload.upsert = request.get_header_value("x-upsert") == "true";
    upload.startedAt = ctx_.nowMicros();
    if (!upload.upsert && ctx_.state.object(kBackupBucket, path, false)) {
      return sendStorageError(response, 409, "Duplicate", "The resource already exists");
    }
    const std::string id = randomUuid();
    if (upload.length == 0) {
      if (!finish(upload)) return sendStorageError(response, 409, "Duplicate", "The resource already exists");
    } else {
      std::lock_guard lock(mutex_);
      dropOldest(caller.userId);
      uploads_[id] = std::move(upload);
    }
    response.status = 201;
    response.set_header("Location", ctx_.baseUrl + kRoot + "/" + id);
    response.set_header("Upload-Offset", "0");
  }

  void offset(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    const OpenUpload* upload = find(caller, request.matches[1]);
    if (!upload) return sendStorageError(response, 404, "not_found", "Upload not found");
    response.status = 200;
    response.set_header("Upload-Offset", std::to_string(upload->data.size()));
    response.set_header("Upload-Length", std::to_string(upload->length));
    response.set_header("Cache-Control", "no-store");
  }

  void append(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Content-Type") != "application/offset+octet-stream") {
      return sendStorageError(response, 415, "InvalidRequest", "Content-Type must be application/offset+octet-stream.");
    }
    const auto at = decimal(request.get_header_value("Upload-Offset"));
    if (!at) return sendStorageError(response, 400, "InvalidRequest", "Upload-Offset must be a whole number.");
    std::optional<OpenUpload> complete;
    int64_t reached = 0;
    {
      std::lock_guard lock(mutex_);
      OpenUpload* upload = find(caller, request.matches[1]);
      if (!upload) return sendStorageError(response, 404, "not_found", "Upload not found");
      if (*at != static_cast<int64_t>(upload->data.size())) {
        return sendStorageError(response, 409, "InvalidRequest", "Upload-Offset does not match the upload's offset.");
      }
      if (*at + static_cast<int64_t>(request.body.size()) > upload->length) {
        return sendStorageError(response, 413, "Payload too large", "The chunk goes past the upload's length.");
      }
      upload->data += request.body;
      reached = static_cast<int64_t>(upload->data.size());
      if (reached == upload->length) {
        complete = std::move(*upload);
        uploads_.erase(request.matches[1]);
      }
    }
    if (complete && !finish(*complete)) {
      return sendStorageError(response, 409, "Duplicate", "The resource already exists");
    }
    response.status = 204;
    response.set_header("Upload-Offset", std::to_string(reached));
  }

  void terminate(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    if (!find(caller, request.matches[1])) return sendStorageError(response, 404, "not_found", "Upload not found");
    uploads_.erase(request.matches[1]);
    response.status = 204;
  }

  // Stores the finished object; false when another took its name meanwhile and may not be replaced.
  bool finish(OpenUpload& upload) {
    return ctx_.state.transaction([&] {
      if (!upload.upsert && ctx_.state.object(kBackupBucket, upload.path, false)) return false;
      ctx_.state.putObject(newStoredObject(kBackupBucket, upload.path, upload.ownerId, upload.contentType,
                                           upload.cacheControl, std::move(upload.data), ctx_.nowMicros()));
      return true;
    });
  }

  // Another account's upload does not exist for this caller.
  OpenUpload* find(const Caller& caller, const std::string& id) {
    auto it = uploads_.find(id);
    return it == uploads_.end() || it->second.ownerId != caller.userId ? nullptr : &it->second;
  }

  void dropOldest(const std::string& userId) {
    size_t open = 0;
    auto oldest = uploads_.end();
    for (auto it = uploads_.begin(); it != uploads_.end(); ++it) {
      if (it->second.ownerId != userId) continue;
      ++open;
      if (oldest == uploads_.end() || it->second.startedAt < oldest->second.startedAt) oldest = it;
    }
    if (open >= kMaxOpenUploadsPerUser) uploads_.erase(oldest);
  }

  ServerContext& ctx_;
  std::mutex mutex_;
  std::map<std::string, OpenUpload> uploads_;
};

}  // namespace

void installResumableUploadRoutes(httplib::Server& http, ServerContext& context) {
  auto routes = std::make_shared<ResumableUploadRoutes>(context);
  routes->install(http);
  context.keepAlive(routes);
}

}  // namespace quellix::standin
