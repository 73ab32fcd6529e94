/*
 * Puts a dialog into an overlay, sets whether it can be dismissed before showing it, and raises it
 * above its siblings.
 */
#include "app/security/pin_dialog_opening.h"

#include <QWidget>

#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"

namespace quellix::app {

QuellDialogOverlay* openPinDialog(QWidget* host, QWidget* dialog, bool dismissible,
                                  std::function<void(std::optional<QVariant>)> done) {
  QuellDialogOverlay* overlay = QuellDialog::custom(host, dialog, std::move(done));
  if (!overlay) {
    // Callers must not use the dialog after a null return.
    delete dialog;
    return nullptr;
  }
  overlay->setDismissible(dismissible);
  overlay->show();
  overlay->raise();
  return overlay;
}

}  // namespace quellix::app
