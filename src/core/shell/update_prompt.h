#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/shell/app_update_info.h"

namespace quellix {

// What the update dialog and the update banner show and do for one offer. The texts carry the
// manifest's version and notes, which come from the network: views show them as plain text.
class UpdatePrompt {
 public:
  // Opens an address in the browser; answers false (or throws) when it could not.
  using OpenUrl = std::function<bool(const std::string& url)>;

  static constexpr const char* kCouldNotOpenMessage = "Could not open download link";
  static constexpr int kCouldNotOpenSeconds = 4;

  explicit UpdatePrompt(AppUpdateInfo info) : info_(std::move(info)) {}

  const AppUpdateInfo& info() const { return info_; }
  // "Update Available (v1.2.0)"
  std::string title() const { return "Update Available (v" + info_.version + ")"; }
  // The dialog's "Later" button, the banner's close icon and closing the dialog from outside.
  bool canPostpone() const { return !info_.isMandatory; }
  bool showsReleaseNotes() const { return !info_.releaseNotes.empty(); }
  // After "Download Update" the dialog closes unless the update is mandatory.
  bool closesAfterDownload() const { return !info_.isMandatory; }

  // Hands the download address to the browser. Only an https address is handed over: the
  // manifest comes from the network, and another scheme could make the desktop run a local
  // file or program. False means the view shows kCouldNotOpenMessage.
  bool openDownload(const OpenUrl& openUrl) const;

  // Whether `url` is an https address with a host and no blanks or control characters.
  static bool isOfferableDownloadUrl(const std::string& url);

 private:
  AppUpdateInfo info_;
};

}  // namespace quellix
