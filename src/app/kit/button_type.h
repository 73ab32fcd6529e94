#pragma once

namespace quellix::app {

// The looks of the application's button: filled, outlined, borderless.
enum class ButtonType { primary, secondary, text };

}  // namespace quellix::app
