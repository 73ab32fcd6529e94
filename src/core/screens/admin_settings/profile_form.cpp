/*
 * Carries the profile page's values from the stored organisation and user profile into one form
 * and back again. Filling takes two steps, of() and then takeProfile(), and saving takes one
 * applyTo() for each record. Text is kept as typed while editing and trimmed only when checked or
 * saved. Chosen logo pictures are copied into a folder of their own.
 */
#include "core/screens/admin_settings/profile_form.h"

#include "core/screens/admin_settings/blank_trim.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// Optional fields store blank input as none, so "  " clears an address instead of saving spaces.
std::optional<std::string> noneWhenBlank(const std::string& text) {
  std::string trimmed = trimAdminBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

ProfileForm ProfileForm::of(const Organization& organization) {
  ProfileForm form;
  form.businessName = organization.name;
  form.address = organization.address.value_or("");
  form.phone = organization.phone.value_or("");
  form.selectedEstablishmentDate = organization.establishmentDate;
  form.editedLogoPath = organization.logoPath;
  return form;
}

void ProfileForm::takeProfile(const UserProfile& profile) {
  adminName = profile.name;
  ownerAvatar = profile.avatarPath;
}

std::optional<std::string> ProfileForm::adminNameError() const {
  if (trimAdminBlanks(adminName).empty()) return "Name is required";
  return std::nullopt;
}

std::optional<std::string> ProfileForm::businessNameError() const {
  if (trimAdminBlanks(businessName).empty()) return "Business name cannot be empty";
  return std::nullopt;
}

void ProfileForm::applyTo(Organization& organization) const {
  organization.name = trimAdminBlanks(businessName);
  organization.address = noneWhenBlank(address);
  organization.phone = noneWhenBlank(phone);
  // An unset date leaves the stored one alone, whereas an unset logo path below clears the stored
  // logo.
  if (selectedEstablishmentDate) organization.establishmentDate = *selectedEstablishmentDate;
  organization.logoPath = editedLogoPath;
}

void ProfileForm::applyTo(UserProfile& profile) const {
  profile.name = trimAdminBlanks(adminName);
  // An empty avatar path is stored as none, so readers meet a single form of "no avatar".
  profile.avatarPath = ownerAvatar && !ownerAvatar->empty() ? ownerAvatar : std::nullopt;
}

std::filesystem::path copyCompanyLogo(const std::filesystem::path& source, const std::filesystem::path& logosFolder) {
  const std::filesystem::path name = source.filename();
  // A path ending in a separator has an empty file name, and "." or ".." would name a folder
  // instead of a file in the logos folder.
  if (name.empty() || name == "." || name == "..") throw Error("\"" + source.string() + "\" is not a file.");
  std::filesystem::create_directories(logosFolder);
  const std::filesystem::path copy = logosFolder / name;
  // Picking the copy itself again leaves it as it is.
  std::error_code same;
  // Copying a file onto itself would fail, so the same file is recognised first. The error_code
  // form makes a failed comparison count as "different", and the copy below then reports the
  // problem.
  if (std::filesystem::exists(copy) && std::filesystem::equivalent(source, copy, same)) return copy;
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

}  // namespace quellix
