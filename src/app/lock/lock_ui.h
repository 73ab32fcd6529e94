#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/custom_text_field.h"

class QLabel;

namespace quellix::app {

struct ThemeData;

// Pieces the lock, team-login and recovery screens share.
namespace lock_ui {

// Refuses an edit that would hold anything but digits, or more than `maxDigits` of them.
CustomTextField::InputFilter digitsOnly(std::size_t maxDigits);

// A hidden PIN field on a numeric keyboard; Enter does nothing unless `onSubmitted` is given.
CustomTextField* pinField(const ThemeData& theme, const QString& label, const QString& hint, TextBuffer* buffer,
                          std::vector<CustomTextField::InputFilter> filters = {},
                          CustomTextField::Validator validator = {},
                          std::function<void(const QString&)> onSubmitted = {});

// A centred, wrapped line in the error colour, hidden while it has no text.
QLabel* errorLine(const ThemeData& theme);
void showError(QLabel* line, const std::optional<std::string>& message);

// A flat bar in the surface colour with the screen's title, and a back arrow when `onBack` is given.
QWidget* appBar(const ThemeData& theme, const QString& title, std::function<void()> onBack);

}  // namespace lock_ui

}  // namespace quellix::app
