#pragma once

#include <string>

class QWidget;

namespace quellix::app {

// The message of the toast on show over `widget`'s window (empty when none shows), which is then
// closed so the next one can show.
std::string takeShownToast(QWidget* widget);

}  // namespace quellix::app
