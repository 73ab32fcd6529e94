#include "core/storage/cloud_storage_service.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/crypto/hex.h"
#include "core/crypto/random.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

bool isBackupName(const std::string& name) { return name.rfind(CloudStorageService::kObjectPrefix, 0) == 0; }

// A name the server gave becomes part of a local path only when it is one plain file name.
void checkPlainName(const std::string& name) {
  const bool plain = !name.empty() && name != "." && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
                     name.find('\0') == std::string::npos;
  if (!plain) throw Error("The backup name \"" + name + "\" is not a plain file name.");
}

// The hosted storage answers a name in use with 400 and "409" in its body; the stand-in with 409.
bool isDuplicate(const BackendError& error) {
  return error.status() == 409 || (error.status() == 400 && (error.body().find("\"409\"") != std::string::npos ||
                                                             error.body().find("Duplicate") != std::string::npos));
}

}  // namespace

CloudStorageService::CloudStorageService(std::shared_ptr<BackendClient> client, std::shared_ptr<const Clock> clock,
                                         std::filesystem::path tempFolder)
    : client_(std::move(client)), clock_(std::move(clock)), tempFolder_(std::move(tempFolder)) {}

std::optional<std::string> CloudStorageService::currentUserId() const {
  if (!client_) return std::nullopt;
  auto session = client_->auth().currentSession();
  if (!session || session->user.id.empty()) return std::nullopt;
  return session->user.id;
}

std::string CloudStorageService::objectNameFor(const DateTime& localTime, const std::string& tag) {
  const DateTime local = localTime.toLocal();
  std::string text = local.toIso8601();
  text = text.substr(0, text.find('.'));
  std::replace(text.begin(), text.end(), ':', '-');
  char micros[8];
  std::snprintf(micros, sizeof micros, "%06d",
                static_cast<int>(((local.microsecondsSinceEpoch() % 1'000'000) + 1'000'000) % 1'000'000));
  return kObjectPrefix + text + "_" + micros + "_" + tag + ".json";
}

void CloudStorageService::uploadBackup(const std::filesystem::path& file) {
  if (!currentUserId()) throw Error("User must be logged in to upload backups.");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw Error("The backup file " + file.string() + " could not be opened.");
  const int64_t size = static_cast<int64_t>(in.tellg());
  uploadBackupFrom(in, size);
}

void CloudStorageService::uploadBackupBytes(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  uploadBackupFrom(in, static_cast<int64_t>(bytes.size()));
}

void CloudStorageService::uploadBackupFrom(std::istream& in, int64_t size) {
  const auto userId = currentUserId();
  if (!userId) throw Error("User must be logged in to upload backups.");
  StorageUploadOptions options;
  options.upsert = false;  // an upload never replaces another backup
  options.contentType = "application/json";
  for (int attempt = 1;; ++attempt) {
    const std::string path = *userId + "/" + objectNameFor(clock_->now(), crypto::hexEncode(crypto::randomBytes(4)));
    try {
      in.clear();
      in.seekg(0);
      if (size > singleRequestBytes_) {
        client_->storage().uploadResumable(kBucket, path, in, size, options, chunkBytes_);
      } else {
        std::string bytes(static_cast<size_t>(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        if (in.gcount() != static_cast<std::streamsize>(size)) throw Error("The backup could not be read to its end.");
        client_->storage().upload(kBucket, path, bytes, options);
      }
      break;
    } catch (const BackendError& error) {
      // Names carry random digits, so a clash is all but impossible; should one happen, the
      // backup goes up under another name rather than over the one already there.
      if (!isDuplicate(error) || attempt == 3) throw;
    }
  }
  cleanupOldBackups(*userId);
}

std::vector<StorageObject> CloudStorageService::listFolder(const std::string& userId) {
  StorageListOptions options;
  options.limit = 50;
  options.sortColumn = "name";
  options.sortAscending = false;
  std::vector<StorageObject> entries = client_->storage().list(kBucket, userId, options);
  std::erase_if(entries, [](const StorageObject& o) { return !isBackupName(o.name); });
  std::sort(entries.begin(), entries.end(),
            [](const StorageObject& a, const StorageObject& b) { return a.name > b.name; });
  return entries;
}

void CloudStorageService::cleanupOldBackups(const std::string& userId) {
  try {
    const std::vector<StorageObject> entries = listFolder(userId);
    if (entries.size() <= kKeptBackups) return;
    std::vector<std::string> paths;
    for (size_t i = kKeptBackups; i < entries.size(); ++i) paths.push_back(userId + "/" + entries[i].name);
    client_->storage().remove(kBucket, paths);
  } catch (const std::exception& e) {
    Logger::warning(std::string("WARNING: Could not clean up old backups from cloud: ") + e.what());
  }
}

std::vector<StorageObject> CloudStorageService::listBackups() {
  const auto userId = currentUserId();
  if (!userId) throw Error("You must be signed in to list backups. Please sign in and try again.");
  std::vector<StorageObject> entries = listFolder(*userId);
  if (entries.size() > kListedBackups) entries.resize(kListedBackups);
  return entries;
}

std::filesystem::path CloudStorageService::downloadBackupToLocal(const std::string& objectName) {
  const auto userId = currentUserId();
  if (!userId) throw Error("User must be logged in to download backups.");
  std::filesystem::path folder;
  try {
    checkPlainName(objectName);
    std::error_code ignored;
    std::filesystem::create_directories(tempFolder_, ignored);
    // mkdtemp makes a new folder of mode 0700, so no other local user can plant or read the file.
    std::string pattern = (tempFolder_ / (std::string(kDownloadPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      const int code = errno;
      throw Error("A private temporary folder could not be created (" + std::string(std::strerror(code)) + ").");
    }
    folder = pattern;
    const std::filesystem::path file = folder / (std::string(kDownloadPrefix) + objectName);
    client_->storage().downloadToFile(kBucket, *userId + "/" + objectName, file);
    return file;
  } catch (const std::exception& e) {
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    throw Error(std::string("Failed to download backup: ") + e.what());
  }
}

void CloudStorageService::removeDownloadedBackup(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  const std::filesystem::path folder = file.parent_path();
  if (folder.filename().string().rfind(kDownloadPrefix, 0) == 0) std::filesystem::remove(folder, ignored);
}

}  // namespace quellix
