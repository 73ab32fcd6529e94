#include "core/screens/admin_settings/admin_failure_text.h"

#include "core/backend/backend_error.h"

namespace quellix {

std::string adminFailureText(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const BackendError& backend) {
    return backend.what();
  } catch (const std::exception& e) {
    return std::string("Exception: ") + e.what();
  } catch (...) {
  }
  return "Exception: Unknown error.";
}

}  // namespace quellix
