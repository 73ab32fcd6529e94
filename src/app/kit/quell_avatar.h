#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <optional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The small round badge of a list row: the avatar colour (the theme's primary colour when none is
// given) at 10 % opacity, holding the icon when one is given, else the initials in bold in the
// avatar colour, else nothing.
class QuellAvatar : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString initials;
    QIcon icon;
    std::optional<Argb> color;
  };
  QuellAvatar(const ThemeData& theme, int radius, Options options, QWidget* parent = nullptr);

  QColor avatarColor() const { return colour_; }
  const QString& initials() const { return options_.initials; }
  bool showsIcon() const { return !options_.icon.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int radius_;
  Options options_;
  QColor colour_;
};

}  // namespace quellix::app
