#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

namespace quellix::app {

// The application's small picture icons, ready to put on a label or a button.
//
//   label->setPixmap(UIConstants::editIcon());                         // grey pencil, 20 x 20
//   label->setPixmap(UIConstants::editIcon({.color = primary, .size = 16}));
//   label->setPixmap(UIConstants::customIcon("users", {.color = primary, .width = 24, .height = 24}));
//   label->setPixmap(UIConstants::customIcon(":/logo/quellix_logo.svg", {.tint = false, .width = 40}));
//
// `path` is an icon name of the bundled line icons (see app_icons.h: "pencil", "users", ...) or a
// resource path (":/..."). Screens that show a list of customers or vendors take their row and
// empty-state icons from here so every list looks alike.
class UIConstants {
 public:
  enum class Fit {
    contain,  // the whole picture, proportions kept (the default)
    cover,    // the box filled, proportions kept, overflow cut off
    fill,     // stretched to the box
  };

  struct IconOptions {
    std::optional<QColor> color;  // grey when not given
    bool tint = true;             // false draws a full-colour picture as it is
    Fit fit = Fit::contain;
    std::optional<int> width;  // the picture's own size when neither is given
    std::optional<int> height;
  };
  static QPixmap customIcon(const QString& path, const IconOptions& options);
  static QPixmap customIcon(const QString& path) { return customIcon(path, IconOptions{}); }

  struct EditIconOptions {
    std::optional<QColor> color;  // grey when not given
    int size = 20;
  };
  static QPixmap editIcon(const EditIconOptions& options);
  static QPixmap editIcon() { return editIcon(EditIconOptions{}); }

  // The default tint of the icons: Material grey.
  static QColor grey() { return QColor(0x9E, 0x9E, 0x9E); }
  static constexpr int kIconOwnSize = 24;
};

}  // namespace quellix::app
