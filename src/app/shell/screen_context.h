#pragma once

namespace quellix {
class AppLocalizations;
class AppRouter;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

struct ThemeData;

// What every screen is built with. The pointers stay valid for as long as the screen lives: the
// frame builds the open screens again when the theme or the language changes, unless a screen
// restyles itself (see RestylingScreen).
struct ScreenContext {
  ProviderContainer* container = nullptr;
  AppRouter* router = nullptr;
  const ThemeData* theme = nullptr;
  const AppLocalizations* l10n = nullptr;
};

// A screen that keeps what the user typed across a change of theme or language implements this;
// the frame then calls applyContext instead of building the screen again.
class RestylingScreen {
 public:
  virtual ~RestylingScreen() = default;
  virtual void applyContext(const ScreenContext& context) = 0;
};

}  // namespace quellix::app
