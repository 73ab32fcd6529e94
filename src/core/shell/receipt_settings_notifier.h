#pragma once

#include <memory>
#include <string>

#include "core/platform/platform_providers.h"
#include "core/shell/receipt_printer_size.h"
#include "core/state/state.h"

namespace quellix {

// The receipt size chosen in the settings: read from the preferences when built (and again when
// the preferences provider is replaced), changed by the settings screen.
class ReceiptSettingsNotifier final : public Notifier<ReceiptPrinterSize> {
 public:
  // Every reader sees the new size at once; then its name is written, even when it was already
  // the current size. A failed write reaches the caller, and the new size stays for this run.
  void setSize(ReceiptPrinterSize size) {
    if (state() != size) setState(size);
    ref().read(sharedPreferencesProvider)->setString(kReceiptPrinterSizeKey, std::string(enumName(size)));
  }

 protected:
  ReceiptPrinterSize build(Ref& ref) override {
    return receiptPrinterSizeFromStoredName(ref.watch(sharedPreferencesProvider)->getString(kReceiptPrinterSizeKey));
  }
};

inline const auto receiptSettingsProvider = NotifierProvider<ReceiptSettingsNotifier>("receiptSettingsProvider");

}  // namespace quellix
