#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/screens/parties/party_form.h"

class QWidget;

namespace quellix::app {

class QuellDialogOverlay;

// The customer and vendor forms in one dialog frame: name (required), phone and e-mail side by
// side, address, and, only when adding, the opening balance. The form checks the name when the
// save button is pressed; `save` then writes and gives the failure's toast text, or none when
// the party is stored, which closes the dialog. `done` learns whether something was stored.
struct PartyFormDialogSpec {
  QString objectPrefix;  // "customer", "vendor": names the fields for tests and styling
  QString title;
  QString nameLabel;
  QString nameIcon;
  QString openingHint;
  QString openingNote;
  QString saveLabel;
  bool editing = false;
  PartyFormInput initial;
  std::function<std::optional<QString>(const PartyFormInput& input)> save;
  std::function<void(bool stored)> done;
};

QuellDialogOverlay* openPartyFormDialog(QWidget* context, const ThemeData& theme, PartyFormDialogSpec spec);

}  // namespace quellix::app
