#pragma once

namespace quellix::app {

// The kind of a toast; it fixes the badge's icon and accent colour.
enum class ToastType { success, error, info, warning };

}  // namespace quellix::app
