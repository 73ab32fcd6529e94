#pragma once

#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace quellix::app {

class QuellDialogOverlay;

// Shows a PIN dialog over the window of `host`; a click outside closes it only when `dismissible`.
QuellDialogOverlay* openPinDialog(QWidget* host, QWidget* dialog, bool dismissible,
                                  std::function<void(std::optional<QVariant>)> done);

// A dialog's answer as a yes or no: anything but true is no.
inline bool answeredTrue(const std::optional<QVariant>& answer) { return answer && answer->toBool(); }

}  // namespace quellix::app
