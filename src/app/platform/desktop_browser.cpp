/*
 * Parses an address strictly and throws unless it is valid, has a host and uses http or https;
 * only then does the desktop's URL handler receive it.
 */
#include "app/platform/desktop_browser.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/util/error.h"

namespace quellix::app {

void openUrlInBrowser(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      address.host().isEmpty()) {
    throw Error("Only web addresses can be opened in the browser.");
  }
  if (!QDesktopServices::openUrl(address)) throw Error("No web browser could open the address.");
}

}  // namespace quellix::app
