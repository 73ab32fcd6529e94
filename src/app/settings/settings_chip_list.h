#pragma once

#include <QListView>
#include <QStringList>
#include <functional>

#include "app/theme/theme_data.h"

class QStringListModel;

namespace quellix::app {

// Names as deletable chips that wrap from line to line, 8 px apart; a click on a chip's cross
// asks for its removal. Taller than 200 px, the list scrolls.
class SettingsChipList : public QListView {
  Q_OBJECT

 public:
  SettingsChipList(const ThemeData& theme, std::function<void(int row)> onRemove, QWidget* parent = nullptr);

  void setNames(const QStringList& names);
  QStringList names() const;
  // Where the cross of the chip in `row` is drawn, in viewport coordinates.
  QRect crossRect(int row) const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeight();

  QStringListModel* model_;
  std::function<void(int)> onRemove_;
  int fittedWidth_ = -1;
};

}  // namespace quellix::app
