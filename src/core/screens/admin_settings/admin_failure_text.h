#pragma once

#include <exception>
#include <string>

namespace quellix {

// A failure as the settings pages' toasts show it: the backend client's own text (status,
// details, reason) for its errors, "Exception: " and the message for every other one.
std::string adminFailureText(const std::exception_ptr& failure);

}  // namespace quellix
