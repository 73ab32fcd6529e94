#pragma once

#include "app/theme/app_locale.h"
#include "core/state/notifier.h"

namespace quellix::app {

inline constexpr const char* kLocaleKey = "app_locale";

// The UI language, kept in the preferences; English when none is stored. A stored code the
// program has no texts for is kept as it is.
class LocaleNotifier : public Notifier<AppLocale> {
 public:
  // Stores the language first and shows it only once stored: a failing store leaves the
  // language shown unchanged and reaches the caller.
  void setLocale(const AppLocale& locale);

 protected:
  AppLocale build(Ref& ref) override;
};

}  // namespace quellix::app
