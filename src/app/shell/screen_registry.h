#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/shell/screen_context.h"

class QWidget;

namespace quellix {
struct RoutePage;
}

namespace quellix::app {

// Builds the widget of one route page. The widget is parented by the frame afterwards.
using ScreenFactory = std::function<QWidget*(const ScreenContext& context, const RoutePage& page)>;

// The screens the router's pages show, by the screen name of the route table ("POSScreen").
// A route whose screen is not registered shows the kit's empty state with the page title.
class ScreenRegistry {
 public:
  void add(const std::string& screenName, ScreenFactory factory);
  // Null when the screen is not registered.
  const ScreenFactory* find(const std::string& screenName) const;
  bool contains(const std::string& screenName) const { return find(screenName) != nullptr; }

 private:
  std::map<std::string, ScreenFactory> factories_;
};

// Every screen of the program. Each screen area has one registration function, called from here
// (static libraries drop registrations nothing refers to, so they are listed by hand).
void registerAllScreens(ScreenRegistry& registry);

}  // namespace quellix::app
