#include <httplib.h>

#include <algorithm>
#include <map>

#include "backend/iso_time.h"
#include "backend/request_body.h"
#include "backend/routes.h"
#include "backend/server_context.h"
#include "backend/server_crypto.h"
#include "backend/storage_objects.h"

namespace quellix::standin {

namespace {

constexpr const char* kBucket = kBackupBucket;

std::string trimSlashes(std::string text) {
  while (!text.empty() && text.front() == '/') text.erase(0, 1);
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Storage reports times with millisecond precision.
std::string storageTime(int64_t micros) { return formatTimestampZ(micros / 1000 * 1000); }

Json metadataOf(const StoredObject& object) {
  return Json{{"eTag", "\"" + object.etag + "\""},
              {"size", object.size},
              {"mimetype", object.contentType},
              {"cacheControl", object.cacheControl},
              {"lastModified", storageTime(object.updatedAt)},
              {"contentLength", object.size},
              {"httpStatusCode", 200}};
}

class StorageRoutes {
 public:
  explicit StorageRoutes(ServerContext& context) : ctx_(context) {}

  void install(httplib::Server& http) {
    http.Post(R"(/storage/v1/object/list/([^/]+))",
              [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &StorageRoutes::list); });
    http.Post(R"(/storage/v1/object/([^/]+)/(.+))",
              [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &StorageRoutes::upload); });
    http.Get(R"(/storage/v1/object/authenticated/([^/]+)/(.+))",
             [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &StorageRoutes::download); });
    http.Get(R"(/storage/v1/object/([^/]+)/(.+))",
             [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &StorageRoutes::download); });
    http.Delete(R"(/storage/v1/object/([^/]+))",
                [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, &StorageRoutes::remove); });
  }

 private:
  using Handler = void (StorageRoutes::*)(const Caller&, const httplib::Request&, httplib::Response&);

  void handle(const httplib::Request& request, httplib::Response& response, Handler handler) {
    if (!ctx_.checkApiKey(request, response)) return;
    if (request.matches[1] != kBucket) return sendStorageError(response, 404, "Bucket not found", "Bucket not found");
    Caller caller = ctx_.caller(request);
    if (caller.status == Caller::Status::invalid) {
      return sendStorageError(response, 403, "Unauthorized", caller.expired ? "jwt expired" : caller.problem);
    }
    try {
      (this->*handler)(caller, request, response);
    } catch (const BodyFieldError& error) {
      sendStorageError(response, 400, "InvalidRequest", error.what());
    }
  }

  void list(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    Json body = parseBody(request.body.empty() ? "{}" : request.body);
    if (!body.is_object()) return sendStorageError(response, 400, "InvalidRequest", "The request body is not JSON.");
    std::string prefix = trimSlashes(textField(body, "prefix").value_or(""));
    int64_t limit = integerField(body, "limit").value_or(100);
    int64_t offset = integerField(body, "offset").value_or(0);
    std::string column = "name";
    bool ascending = true;
    if (const Json* sortBy = objectField(body, "sortBy")) {
      column = textField(*sortBy, "column").value_or("name");
      ascending = textField(*sortBy, "order").value_or("asc") != "desc";
    }
    std::string search = textField(body, "search").value_or("");
    static const std::vector<std::string> kColumns = {"name", "created_at", "updated_at", "last_accessed_at"};
    if (std::find(kColumns.begin(), kColumns.end(), column) == kColumns.end() || limit < 0 || offset < 0) {
      return sendStorageError(response, 400, "InvalidRequest", "The listing options are not valid.");
    }
    if (!caller.isUser()) return sendJson(response, 200, Json::array());

    struct Entry {
      std::string name;
      std::optional<StoredObject> object;  // none for a folder
    };
    std::map<std::string, Entry> entries;
    std::string folder = prefix.empty() ? "" : prefix + "/";
    auto lower = [](std::string s) {
      for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    // Only the caller's own objects exist for this listing, so no other account's folder shows.
    for (auto& object : ctx_.state.objects(kBucket, caller.userId)) {
      if (object.path.compare(0, folder.size(), folder) != 0) continue;
      std::string rest = object.path.substr(folder.size());
      size_t slash = rest.find('/');
      std::string name = rest.substr(0, slash);
      if (!search.empty() && lower(name).rfind(lower(search), 0) != 0) continue;
      if (slash == std::string::npos) {
        entries[name] = Entry{name, std::move(object)};
      } else if (!entries.count(name)) {
        entries[name] = Entry{name, std::nullopt};
      }
    }
    std::vector<Entry> sorted;
    for (auto& [name, entry] : entries) sorted.push_back(std::move(entry));
    auto timeOf = [&column](const Entry& e) -> std::optional<int64_t> {
      if (!e.object) return std::nullopt;
      return column == "created_at" ? e.object->createdAt : e.object->updatedAt;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
      if (column != "name") {
        auto x = timeOf(a), y = timeOf(b);
        if (x != y) {
          // Folders have no times: last when ascending, first when descending, as in the database.
          if (!x || !y) return ascending ? x.has_value() : !x.has_value();
          return ascending ? *x < *y : *x > *y;
        }
      }
      return ascending ? a.name < b.name : a.name > b.name;
    });
    Json result = Json::array();
    for (size_t i = static_cast<size_t>(offset); i < sorted.size() && result.size() < static_cast<size_t>(limit); ++i) {
      const Entry& entry = sorted[i];
      if (entry.object) {
        const StoredObject& o = *entry.object;
        result.push_back({{"name", entry.name},
                          {"id", o.id},
                          {"updated_at", storageTime(o.updatedAt)},
                          {"created_at", storageTime(o.createdAt)},
                          {"last_accessed_at", storageTime(o.updatedAt)},
                          {"metadata", metadataOf(o)}});
      } else {
        result.push_back({{"name", entry.name},
                          {"id", nullptr},
                          {"updated_at", nullptr},
                          {"created_at", nullptr},
                          {"last_accessed_at", nullptr},
                          {"metadata", nullptr}});
      }
    }
    sendJson(response, 200, result);
  }

  void upload(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    std::string path = request.matches[2];
    auto segments = keySegments(path);
    if (!segments) return sendStorageError(response, 400, "InvalidKey", "Invalid key: " + path);
    // Each account writes only inside the folder named by its own id.
    if (!caller.isUser() || segments->size() < 2 || segments->front() != caller.userId) {
      return sendStorageError(response, 403, "Unauthorized", "new row violates row-level security policy");
    }
    bool upsert = request.get_header_value("x-upsert") == "true";
    std::string contentType = request.get_header_value("Content-Type");
    std::string cacheControl = request.get_header_value("Cache-Control");
    const std::string* data = &request.body;
    if (request.is_multipart_form_data()) {
      // A form, as browsers' clients send a file: its file part is the object, and its
      // "cacheControl" field the seconds it may be cached.
      const httplib::MultipartFormData* file = nullptr;
      for (const auto& [name, part] : request.files) {
        if (!part.filename.empty() && !file) file = &part;
        if (name != "cacheControl" || !part.filename.empty()) continue;
        // It is sent back in a header: seconds, nothing else.
        if (part.content.empty() || part.content.size() > 10 ||
            part.content.find_first_not_of("0123456789") != std::string::npos) {
          return sendStorageError(response, 400, "InvalidRequest", "cacheControl must be a number of seconds.");
        }
        cacheControl = "max-age=" + part.content;
      }
      if (!file) return sendStorageError(response, 400, "InvalidRequest", "The form holds no file.");
      data = &file->content;
      contentType = file->content_type;
    }
    bool duplicate = ctx_.state.transaction([&] {
      auto existing = ctx_.state.object(kBucket, path, false);
      if (existing && !upsert) return true;
      ctx_.state.putObject(
          newStoredObject(kBucket, path, caller.userId, contentType, cacheControl, *data, ctx_.nowMicros()));
      return false;
    });
    if (duplicate) return sendStorageError(response, 409, "Duplicate", "The resource already exists");
    auto stored = ctx_.state.object(kBucket, path, false);
    sendJson(response, 200, {{"Id", stored ? stored->id : ""}, {"Key", std::string(kBucket) + "/" + path}});
  }

  void download(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    std::string path = request.matches[2];
    auto object = caller.isUser() && keySegments(path) ? ctx_.state.object(kBucket, path, true) : std::nullopt;
    if (!object || object->ownerId != caller.userId) {
      return sendStorageError(response, 404, "not_found", "Object not found");
    }
    response.status = 200;
    response.set_header("ETag", "\"" + object->etag + "\"");
    response.set_header("Cache-Control", object->cacheControl);
    response.set_content(object->data, object->contentType.c_str());
  }

  void remove(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    Json body = parseBody(request.body);
    if (!body.is_object() || !body.contains("prefixes") || !body["prefixes"].is_array()) {
      return sendStorageError(response, 400, "InvalidRequest", "body must have required property 'prefixes'");
    }
    for (const auto& item : body["prefixes"]) {
      if (!item.is_string()) return sendStorageError(response, 400, "InvalidRequest", "prefixes must be texts");
    }
    Json removed = Json::array();
    if (caller.isUser()) {
      ctx_.state.freeingTransaction([&] {
        removed = Json::array();
        for (const auto& item : body["prefixes"]) {
          std::string path = trimSlashes(item.get<std::string>());
          if (!keySegments(path)) continue;
          auto object = ctx_.state.object(kBucket, path, false);
          // Another account's object stays where it is and is not mentioned.
          if (!object || object->ownerId != caller.userId) continue;
          ctx_.state.deleteObject(kBucket, path);
          removed.push_back({{"bucket_id", kBucket},
                             {"name", path},
                             {"owner", object->ownerId},
                             {"owner_id", object->ownerId},
                             {"id", object->id},
                             {"updated_at", storageTime(object->updatedAt)},
                             {"created_at", storageTime(object->createdAt)},
                             {"last_accessed_at", storageTime(object->updatedAt)},
                             {"metadata", metadataOf(*object)}});
        }
      });
    }
    sendJson(response, 200, removed);
  }

  ServerContext& ctx_;
};

}  // namespace

void installStorageRoutes(httplib::Server& http, ServerContext& context) {
  auto routes = std::make_shared<StorageRoutes>(context);
  routes->install(http);
  context.keepAlive(routes);
}

}  // namespace quellix::standin
