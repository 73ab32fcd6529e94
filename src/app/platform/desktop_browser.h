#pragma once

#include <string>

namespace quellix::app {

// Opens an address in the user's web browser. Only http and https addresses are handed over, so
// an address from outside cannot start another program through a file or custom scheme.
// Throws quellix::Error when the address is refused or no browser takes it.
void openUrlInBrowser(const std::string& url);

}  // namespace quellix::app
