#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/model/organization.h"
#include "core/model/user_profile.h"
#include "core/util/date_time.h"

namespace quellix {

// The profile settings page's one form: the owner's name and avatar, and the business details.
struct ProfileForm {
  std::string adminName;
  std::string businessName;
  std::string phone;
  std::string address;
  std::optional<DateTime> selectedEstablishmentDate;
  std::optional<std::string> editedLogoPath;
  std::optional<std::string> ownerAvatar;

  // The business fields of the stored organisation (the owner's are filled from the profile).
  static ProfileForm of(const Organization& organization);
  void takeProfile(const UserProfile& profile);

  // "Name is required" / "Business name cannot be empty"; none when the field passes.
  std::optional<std::string> adminNameError() const;
  std::optional<std::string> businessNameError() const;

  // The organisation fields the page saves: name, address, phone, establishment date, logo.
  void applyTo(Organization& organization) const;
  // The profile fields: name and avatar.
  void applyTo(UserProfile& profile) const;
};

// Copies a chosen picture into the company-logos folder under its own file name, replacing a
// file of that name, and returns the copy's path.
std::filesystem::path copyCompanyLogo(const std::filesystem::path& source, const std::filesystem::path& logosFolder);

}  // namespace quellix
