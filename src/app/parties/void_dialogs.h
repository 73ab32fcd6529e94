#pragma once

#include <QString>
#include <functional>

#include "app/theme/theme_data.h"
#include "core/screens/parties/party_invoice_voids.h"

class QWidget;

namespace quellix::app {

class QuellDialogOverlay;

// The dialogs around an invoice void of the history screens.
class VoidDialogs {
 public:
  // "Prior Period Warning": the engine's sentence and "Do you want to proceed anyway?"; true
  // from "Void Anyway", false from "Cancel" or when dismissed.
  static QuellDialogOverlay* priorPeriod(QWidget* context, const ThemeData& theme, const QString& message,
                                         std::function<void(bool)> done);
  // "Cannot Void This Invoice": what the purchase brought in, what of it was sold and what is
  // left, and what to do instead.
  static QuellDialogOverlay* stockConsumed(QWidget* context, const ThemeData& theme, const VoidOutcome& outcome,
                                           std::function<void()> done = {});
};

}  // namespace quellix::app
