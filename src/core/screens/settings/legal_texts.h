#pragma once

#include <string>
#include <string_view>

namespace quellix {

// The terms of service and the privacy policy, in English in every language: "Last updated",
// an opening, numbered sections and a contact section naming `supportEmail`.
std::string termsOfServiceText(std::string_view supportEmail);
std::string privacyPolicyText(std::string_view supportEmail);

// Short notices for the libraries the program links, each with its copyright holder and licence;
// the full texts of the fonts' and icons' licences follow them where the program shows these.
std::string libraryNoticesText();

}  // namespace quellix
