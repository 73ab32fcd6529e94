#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QWidget>

namespace quellix::app {

// Saves a picture of `widget` for people to look at; tests never compare it.
inline void saveKitScreenshot(QWidget& widget, const QString& name) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  widget.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// Builds an options record field by field; the records' defaults stay for every field not set.
template <typename T, typename F>
T kitOptions(F&& set) {
  T options;
  set(options);
  return options;
}

}  // namespace quellix::app
