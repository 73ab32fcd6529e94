#pragma once

namespace quellix {

class AppRouter;

// The view side of the router: told after every change of the page stack, it builds the pages
// by route (full-window pages alone, the others inside the main window frame).
class AppRouterListener {
 public:
  virtual ~AppRouterListener() = default;
  virtual void routerChanged(const AppRouter& router) = 0;
};

}  // namespace quellix
