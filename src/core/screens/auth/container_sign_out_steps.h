#pragma once

#include "core/screens/auth/sign_out_steps.h"

namespace quellix {

class ProviderContainer;

// The sign-out steps over the program's providers: the backend client, the open database and
// its backups, the cloud snapshots, the session preferences and the cart.
class ContainerSignOutSteps final : public SignOutSteps {
 public:
  explicit ContainerSignOutSteps(ProviderContainer& container) : container_(container) {}

  void checkBackendAvailable() override;
  std::optional<std::string> sessionUserId() const override;
  std::optional<std::string> openDataUserId() const override;
  DateTime localNow() const override;
  void exportBackup(const std::optional<std::string>& userId, FileDone done) override;
  std::filesystem::path backupsDir(const std::optional<std::string>& userId) override;
  void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void removeFileIfExists(const std::filesystem::path& file) override;
  void uploadBackup(const std::filesystem::path& file, Done done) override;
  void clearAllData(const std::optional<std::string>& userId) override;
  void clearSession() override;
  void clearTeamMember() override;
  void invalidateOrganizationState() override;
  void signOutOfBackend() override;

 private:
  ProviderContainer& container_;
};

}  // namespace quellix
