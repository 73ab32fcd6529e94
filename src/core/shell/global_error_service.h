#pragma once

#include <optional>
#include <string>

#include "core/state/notifier.h"
#include "core/state/notifier_provider.h"

namespace quellix {

// One application-wide error message, shown once as an error toast by the window and then
// cleared. Any code may set it; none is the resting state.
class GlobalErrorService : public Notifier<std::optional<std::string>> {
 public:
  void setError(std::string message) { setState(std::move(message)); }
  void clearError() {
    if (state()) setState(std::nullopt);
  }

 protected:
  std::optional<std::string> build(Ref&) override { return std::nullopt; }
};

inline const auto globalErrorProvider = NotifierProvider<GlobalErrorService>("globalErrorProvider");

}  // namespace quellix
