#include "app/kit/tab_selection_controller.h"

namespace quellix::app {

void TabSelectionController::animateTo(int index) {
  if (index < 0 || index >= length_ || index == index_) return;
  index_ = index;
  emit indexChanged(index_);
}

}  // namespace quellix::app
