#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"

class QWidget;

namespace quellix {
class ProviderContainer;
struct RoutePage;
}

namespace quellix::app {

// Builds the widget of one route page inside `parent`, the place the frame keeps for it (null when
// built on its own). A page built in its place is styled once: one built apart and moved in has
// every widget in it styled again.
using ScreenFactory = std::function<QWidget*(const ScreenContext& context, const RoutePage& page, QWidget* parent)>;
// Builds a widget the frame's top bar holds (the profile button, the bell). The frame parents it.
using TopBarItemFactory = std::function<QWidget*(ProviderContainer& container, const ThemeData& theme)>;

// The screens the router's pages show, by the screen name of the route table ("POSScreen").
// A route whose screen is not registered shows the kit's empty state with the page title.
class ScreenRegistry {
 public:
  void add(const std::string& screenName, ScreenFactory factory);
  // A screen built from the context alone, in the place it is given.
  template <typename Screen>
  void add(const std::string& screenName) {
    add(screenName, [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
      return new Screen(context, parent);
    });
  }
  // Null when the screen is not registered.
  const ScreenFactory* find(const std::string& screenName) const;
  bool contains(const std::string& screenName) const { return find(screenName) != nullptr; }

  // The items of the frame's top bar, given by the area that owns them; the frame leaves a slot
  // empty when none is given.
  void setTopBarItems(TopBarItemFactory profileButton, TopBarItemFactory notificationMenu);
  const TopBarItemFactory& profileButton() const { return profileButton_; }
  const TopBarItemFactory& notificationMenu() const { return notificationMenu_; }

 private:
  std::map<std::string, ScreenFactory> factories_;
  TopBarItemFactory profileButton_;
  TopBarItemFactory notificationMenu_;
};

}  // namespace quellix::app
