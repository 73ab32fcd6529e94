#include "core/shell/update_prompt.h"

#include <exception>
#include <string_view>

#include "core/util/logger.h"

namespace quellix {

bool UpdatePrompt::isOfferableDownloadUrl(const std::string& url) {
  static constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  const char afterScheme = url[kScheme.size()];
  return afterScheme != '/' && afterScheme != '?' && afterScheme != '#';
}

bool UpdatePrompt::openDownload(const OpenUrl& openUrl) const {
  if (!isOfferableDownloadUrl(info_.downloadUrl)) {
    Logger::warning("The update's download address is not an https address; it was not opened.");
    return false;
  }
  try {
    return openUrl && openUrl(info_.downloadUrl);
  } catch (const std::exception& e) {
    Logger::error(std::string("Error opening the download address: ") + e.what());
    return false;
  }
}

}  // namespace quellix
