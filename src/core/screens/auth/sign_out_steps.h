#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/util/date_time.h"

namespace quellix {

// What a secure sign-out does to the program, one call per step, so that the sequence can be
// run against fakes. Calls come on the UI thread; the asynchronous ones answer there too.
class SignOutSteps {
 public:
  using FileDone = std::function<void(std::exception_ptr error, std::filesystem::path file)>;
  using Done = std::function<void(std::exception_ptr error)>;

  virtual ~SignOutSteps() = default;

  // Throws when the backend client cannot be reached through the container.
  virtual void checkBackendAvailable() = 0;
  // The account of the backend client's session; none without a session.
  virtual std::optional<std::string> sessionUserId() const = 0;
  // The user the open database belongs to; none for the shared "unauthenticated" one.
  virtual std::optional<std::string> openDataUserId() const = 0;
  virtual DateTime localNow() const = 0;

  virtual void exportBackup(const std::optional<std::string>& userId, FileDone done) = 0;
  // Created when missing.
  virtual std::filesystem::path backupsDir(const std::optional<std::string>& userId) = 0;
  virtual void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void removeFileIfExists(const std::filesystem::path& file) = 0;
  virtual void uploadBackup(const std::filesystem::path& file, Done done) = 0;

  virtual void clearAllData(const std::optional<std::string>& userId) = 0;
  virtual void clearSession() = 0;
  virtual void clearTeamMember() = 0;
  // The organisation, its id, the point-of-sale cart and the purchase invoice's drafts, in that
  // order: none of them may outlive the wiped books.
  virtual void invalidateOrganizationState() = 0;
  virtual void signOutOfBackend() = 0;
};

}  // namespace quellix
