#pragma once

#include <QFrame>
#include <functional>

namespace quellix::app {

// A frame that runs its action when tapped anywhere on it (the date box, the date filter chip).
class TapFrame : public QFrame {
 public:
  explicit TapFrame(std::function<void()> onTap);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace quellix::app
