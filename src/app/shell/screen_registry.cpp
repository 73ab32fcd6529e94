#include "app/shell/screen_registry.h"

#include <utility>

namespace quellix::app {

void ScreenRegistry::add(const std::string& screenName, ScreenFactory factory) {
  factories_[screenName] = std::move(factory);
}

const ScreenFactory* ScreenRegistry::find(const std::string& screenName) const {
  const auto found = factories_.find(screenName);
  return found == factories_.end() ? nullptr : &found->second;
}

void ScreenRegistry::setTopBarItems(TopBarItemFactory profileButton, TopBarItemFactory notificationMenu) {
  profileButton_ = std::move(profileButton);
  notificationMenu_ = std::move(notificationMenu);
}

}  // namespace quellix::app
