#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/navigation/location.h"
#include "core/navigation/router_inputs.h"
#include "core/state/change_notifier.h"
#include "core/state/ref.h"

namespace quellix {

// Owns the application-wide redirect and tells its observers (the router) to judge the current
// location again whenever the sign-in state, the lock state or the active team member changes.
// It keeps no state of its own: every input is read when the redirect runs.
class RouterNotifier final : public ChangeNotifier {
 public:
  // Reads the inputs from the container and subscribes, for as long as the build behind `ref`
  // lasts, to the sign-in state events, the lock state and the active team member.
  static std::shared_ptr<RouterNotifier> create(Ref& ref);

  RouterNotifier(std::shared_ptr<RouterInputs> inputs, std::string urlScheme);

  // Where `location` leads instead, or none to let the navigation through.
  std::optional<std::string> redirect(const Location& location);

  RouterInputs& inputs() { return *inputs_; }
  // Tells every observer once that something the redirect reads has changed.
  void notifyChanged() { notifyListeners(); }

 private:
  std::shared_ptr<RouterInputs> inputs_;
  std::string urlScheme_;
};

}  // namespace quellix
