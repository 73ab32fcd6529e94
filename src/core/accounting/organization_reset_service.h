#pragma once

#include <memory>
#include <optional>
#include <string>

namespace quellix {

class AccountingService;
class BackendClient;
class LocalStorageService;

// The organisation reset's two halves: the server's (the backend function, with a freshly
// refreshed session) and then the local database's (business records cleared, counters zeroed,
// default chart seeded again).
// For a 2xx reply of the reset function: none when it is 200, else the sentence to fail with
// (the body's "error" text when it has one, else "Server validation failed.").
std::optional<std::string> resetReplyFailure(int status, const std::string& body);

class OrganizationResetService {
 public:
  static constexpr const char* kFunction = "reset-organization-v4";

  OrganizationResetService(std::shared_ptr<BackendClient> client, std::shared_ptr<LocalStorageService> storage,
                           std::shared_ptr<AccountingService> accounting);

  // Waits on the network: run it off the UI thread. Throws with the sentence to show.
  void resetOnServer(const std::string& orgId);
  // The local half, after the server replied 200.
  void resetLocal();

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
};

}  // namespace quellix
