#pragma once

#include "core/state/async_value.h"
#include "core/state/notifier.h"

namespace quellix::app {

// Whether the program starts when the user logs in, as the operating system answers it: the
// answer, or the error of asking.
class StartupNotifier : public Notifier<AsyncValue<bool>> {
 public:
  // Loading while it switches; then the system's answer asked afresh, or the failure.
  void setStartupEnabled(bool enabled);

 protected:
  AsyncValue<bool> build(Ref& ref) override;
};

}  // namespace quellix::app
