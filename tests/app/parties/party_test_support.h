#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/model/invoice.h"

class QWidget;

namespace quellix::app {

class ScreenTestEnvironment;

// The message of the toast on show over `widget`'s window (empty when none shows), which is then
// closed so the next one can show.
std::string takePartyToast(QWidget* widget);
// The frame of the dialog on top of `widget`'s window, or null.
QWidget* topPartyDialog(QWidget* widget);
// Closes every dialog over `widget`'s window.
void closePartyDialogs(QWidget* widget);
// Clicks the button named `name` in the dialog on top; false when there is none.
bool pressInTopPartyDialog(QWidget* widget, const QString& name);

// Screenshots of what `open` shows, light and dark: `open` builds it again in the current look
// and returns a widget of its window.
void partyScreenshots(ScreenTestEnvironment& env, const QString& name, const std::function<QWidget*()>& open);

// A purchase invoice ("PUR-0001", ...) of `quantity` of the seeded product `productIndex` at
// `rate`, on credit from `vendorId`, dated the clock's now.
Invoice seedPartyPurchase(ScreenTestEnvironment& env, int64_t vendorId, size_t productIndex, double quantity,
                          double rate);
// A cash sale of `quantity` of the seeded product to the customer (0: a walk-in), dated now;
// drawn from the batch of the purchase invoice `fromPurchase` when one is named.
Invoice seedPartySale(ScreenTestEnvironment& env, int64_t customerId, size_t productIndex, double quantity,
                      const std::string& fromPurchase = {});

}  // namespace quellix::app
