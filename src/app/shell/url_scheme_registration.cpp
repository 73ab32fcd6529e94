#include "app/shell/url_scheme_registration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>

#include "app/theme/xdg_autostart.h"
#include "core/platform/file_system.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix::app {

std::string UrlSchemeRegistration::entryText(const std::string& appPath, const std::string& scheme) {
  for (const unsigned char c : appPath + scheme) {
    if (c < 0x20 || c == 0x7F) throw Error("The program's path cannot be registered for its links.");
  }
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=Quellix Ledger\n";
  text += "Exec=" + XdgAutostart::execValue(appPath) + " %u\n";
  text += "Terminal=false\n";
  text += "NoDisplay=true\n";
  text += "MimeType=x-scheme-handler/" + scheme + ";\n";
  return text;
}

bool UrlSchemeRegistration::ensureRegistered(FileSystem& files, const std::filesystem::path& applicationsFolder,
                                             const std::string& appPath, const std::string& scheme) {
  try {
    const std::string text = entryText(appPath, scheme);
    const std::filesystem::path entry = applicationsFolder / kEntryFileName;
    if (files.readFileIfExists(entry) == text) return false;
    files.createFolders(applicationsFolder);
    files.writeFileAtomically(entry, text, 0644);
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
      QProcess::startDetached(xdgMime, {QStringLiteral("default"), QString::fromUtf8(kEntryFileName),
                                        QStringLiteral("x-scheme-handler/") + QString::fromStdString(scheme)});
    }
    return true;
  } catch (const std::exception& error) {
    Logger::warning(std::string("URL scheme registration failed: ") + error.what());
    return false;
  }
}

std::filesystem::path UrlSchemeRegistration::defaultApplicationsFolder() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/') {
    return std::filesystem::path(dataHome) / "applications";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / ".local" / "share" / "applications";
}

}  // namespace quellix::app
