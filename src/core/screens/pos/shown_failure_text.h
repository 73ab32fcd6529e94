#pragma once

#include <exception>
#include <string>

namespace quellix {

// A failure's text as a screen may show it: the sentence our services wrote, or, for a failure of
// the database itself, a sentence of our own in place of the engine's words (its index, table and
// column names mean nothing to the person at the counter).
std::string shownFailureText(const std::exception& failure);

}  // namespace quellix
