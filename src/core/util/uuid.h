#pragma once

#include <string>

namespace quellix {

// A random (version 4) UUID in its lower-case 36-character text form.
std::string uuidV4();

}  // namespace quellix
