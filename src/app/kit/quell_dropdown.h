#pragma once

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"

namespace quellix::app {

class ElidingLabel;

// A compact dropdown whose list floats above the window. It never changes its own value: it reports the
// chosen item's index and the screen rebuilds it with the new value.
class QuellDropdown : public QWidget {
  Q_OBJECT

 public:
  // `currentLabel` is shown in the box even when the current value is not among the items (`currentIndex` -1).
  QuellDropdown(const ThemeData& theme, const QString& heading, QStringList itemLabels, int currentIndex,
                QString currentLabel, std::function<void(int index)> onChanged, QWidget* parent = nullptr);
  ~QuellDropdown() override;

  // The same over any item type: items are compared with == to find the current one.
  template <typename T>
  static QuellDropdown* of(const ThemeData& theme, const QString& heading, const std::vector<T>& items,
                           const T& value, const std::function<QString(const T&)>& label,
                           std::function<void(const T&)> onChanged, QWidget* parent = nullptr) {
    QStringList labels;
    int current = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      labels << label(items[i]);
      if (current < 0 && items[i] == value) current = static_cast<int>(i);
    }
    return new QuellDropdown(theme, heading, labels, current, label(value),
                             [items, onChanged = std::move(onChanged)](int index) {
                               if (onChanged) onChanged(items[static_cast<std::size_t>(index)]);
                             },
                             parent);
  }

  bool isOpen() const { return !overlay_.isNull(); }
  void open();
  void close();
  QWidget* box() const { return box_; }
  QListWidget* list() const { return list_; }  // none while closed
  QString shownLabel() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void restyleBox();

  ThemeData theme_;
  QStringList labels_;
  int current_;
  std::function<void(int)> onChanged_;
  QFrame* box_;
  ElidingLabel* valueLabel_;
  QLabel* arrow_;
  QPointer<QWidget> overlay_;
  QListWidget* list_ = nullptr;
};

}  // namespace quellix::app
