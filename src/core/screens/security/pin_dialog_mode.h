#pragma once

namespace quellix {

// What the owner's PIN dialog is opened for.
enum class PinDialogMode { setup, change, disable };

}  // namespace quellix
