#include "core/screens/auth/container_sign_out_steps.h"

#include "core/identity/permission_providers.h"
#include "core/identity/session_providers.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/cloud_storage_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix {

void ContainerSignOutSteps::checkBackendAvailable() {
  if (!container_.read(supabaseClientProvider)) throw Error("The backend client is not available.");
}

std::optional<std::string> ContainerSignOutSteps::sessionUserId() const {
  const auto session = container_.read(supabaseClientProvider)->auth().currentSession();
  if (!session) return std::nullopt;
  return session->user.id;
}

std::optional<std::string> ContainerSignOutSteps::openDataUserId() const {
  return container_.read(localStorageServiceProvider)->openedForUserId();
}

DateTime ContainerSignOutSteps::localNow() const { return container_.read(clockProvider)->now().toLocal(); }

void ContainerSignOutSteps::exportBackup(const std::optional<std::string>& userId, FileDone done) {
  container_.read(localStorageServiceProvider)->exportData(ExportDataOptions{userId, false}, std::move(done));
}

std::filesystem::path ContainerSignOutSteps::backupsDir(const std::optional<std::string>& userId) {
  return container_.read(localStorageServiceProvider)->directories().getBackupsDir(userId);
}

void ContainerSignOutSteps::copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::none);
}

void ContainerSignOutSteps::removeFileIfExists(const std::filesystem::path& file) {
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) std::filesystem::remove(file);
}

void ContainerSignOutSteps::uploadBackup(const std::filesystem::path& file, Done done) {
  auto cloud = container_.read(cloudStorageServiceProvider);
  const auto scheduler = container_.read(schedulerProvider);
  scheduler->runInBackground([cloud, file] { cloud->uploadBackup(file); }, std::move(done));
}

void ContainerSignOutSteps::clearAllData(const std::optional<std::string>& userId) {
  container_.read(localStorageServiceProvider)->clearAllData(userId);
}

void ContainerSignOutSteps::clearSession() { container_.read(sessionServiceProvider)->clearSession(); }

void ContainerSignOutSteps::clearTeamMember() { container_.notifier(currentTeamMemberProvider).setState(std::nullopt); }

void ContainerSignOutSteps::invalidateOrganizationState() {
  container_.invalidate(organizationProvider);
  container_.invalidate(currentOrgIdProvider);
  container_.invalidate(cartProvider);
  container_.invalidate(purchaseInvoiceDraftProvider);
}

void ContainerSignOutSteps::signOutOfBackend() { container_.read(supabaseClientProvider)->auth().signOut(); }

}  // namespace quellix
