#include "core/accounting/creator_attribution.h"

#include "core/model/journal_entry.h"
#include "core/platform/auth_service.h"

namespace quellix {

namespace {

// A metadata value counts when it is present and not null, even when it is an empty text;
// values that are not text are taken in their JSON text form.
std::optional<std::string> metadataValue(const Json& metadata, const char* key) {
  if (!metadata.is_object()) return std::nullopt;
  const auto it = metadata.find(key);
  if (it == metadata.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

CreatorAttribution CreatorAttribution::of(const std::optional<AuthUser>& user) {
  CreatorAttribution result;
  if (!user) return result;
  result.id = user->id;
  if (auto name = metadataValue(user->userMetadata, "full_name")) {
    result.name = *name;
  } else if (auto shortName = metadataValue(user->userMetadata, "name")) {
    result.name = *shortName;
  } else if (user->email) {
    result.name = user->email->substr(0, user->email->find('@'));
  }
  return result;
}

CreatorAttribution CreatorAttribution::current(const AuthService* auth) {
  if (auth == nullptr) return {};
  return of(auth->currentUser());
}

void CreatorAttribution::stamp(JournalEntry& entry) const {
  entry.createdById = id;
  entry.createdByName = name;
}

}  // namespace quellix
