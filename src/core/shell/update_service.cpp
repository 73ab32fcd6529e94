#include "core/shell/update_service.h"

#include <exception>
#include <utility>

#include "core/shell/utf8_text.h"
#include "core/shell/version_compare.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {
namespace {

// A manifest is a flat object; anything nested deeper than this is not one, and refusing it
// keeps a hostile reply from exhausting the stack.
constexpr int kMaxManifestDepth = 8;

struct NotJson {};

// A present key of another type fails the whole check; a missing or null one takes the default.
std::string textOr(const Json& manifest, const char* key, const char* fallback) {
  auto it = manifest.find(key);
  if (it == manifest.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw Error(std::string("The manifest's \"") + key + "\" is not text.");
  return it->get<std::string>();
}

bool boolOr(const Json& manifest, const char* key, bool fallback) {
  auto it = manifest.find(key);
  if (it == manifest.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw Error(std::string("The manifest's \"") + key + "\" is not true or false.");
  return it->get<bool>();
}

Json parseManifest(const std::string& body) {
  auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxManifestDepth) {
      throw Error("The manifest is nested too deeply.");
    }
    return true;
  };
  Json parsed = Json::parse(body, limitDepth, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) throw NotJson{};
  return parsed;
}

}  // namespace

bool verifyUpdateManifestSignature(const Json&) { return false; }

UpdateService::UpdateService(std::shared_ptr<HttpTransport> transport, std::string runningVersion,
                             UpdateSettings settings, ManifestVerifier verifier)
    : transport_(std::move(transport)),
      runningVersion_(std::move(runningVersion)),
      address_(settings.manifestAddress()),
      verifier_(std::move(verifier)) {}

std::optional<AppUpdateInfo> UpdateService::checkForUpdates() const {
  try {
    HttpRequest request;
    request.url = address_;
    const HttpResponse response = transport_->send(request);
    if (response.status != 200) {
      Logger::warning("Failed to fetch version check: " + std::to_string(response.status));
      return std::nullopt;
    }
    if (!isValidUtf8(response.body)) throw Error("The version manifest is not UTF-8 text.");
    Json manifest;
    try {
      manifest = parseManifest(response.body);
    } catch (const NotJson&) {
      Logger::warning("No valid version.json found at " + address_ + " (returned HTML). Skipping update check.");
      return std::nullopt;
    }
    if (!manifest.is_object()) {
      Logger::warning("version.json at " + address_ + " is not a JSON object. Skipping update check.");
      return std::nullopt;
    }
    if (!verifier_ || !verifier_(manifest)) {
      Logger::warning("The version manifest at " + address_ + " failed its signature check. Skipping update check.");
      return std::nullopt;
    }
    AppUpdateInfo info;
    info.version = textOr(manifest, "version", "1.0.0");
    info.releaseNotes = textOr(manifest, "release_notes", "");
    info.downloadUrl = textOr(manifest, "download_url", "");
    info.isMandatory = boolOr(manifest, "is_mandatory", false);
    info.isNewer = isVersionGreater(info.version, runningVersion_);
    return info;
  } catch (const std::exception& e) {
    Logger::error(std::string("Error checking for updates: ") + e.what());
  } catch (...) {
    Logger::error("Error checking for updates: unknown error");
  }
  return std::nullopt;
}

void UpdateService::checkForUpdatesInBackground(Scheduler& scheduler,
                                                std::function<void(std::optional<AppUpdateInfo>)> done) const {
  auto result = std::make_shared<std::optional<AppUpdateInfo>>();
  // The service is copied into the work so the caller need not keep it alive.
  UpdateService self = *this;
  scheduler.runInBackground([self = std::move(self), result] { *result = self.checkForUpdates(); },
                            [result, done = std::move(done)](std::exception_ptr) {
                              if (done) done(*result);
                            });
}

}  // namespace quellix
