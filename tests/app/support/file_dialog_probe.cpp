#include "file_dialog_probe.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace quellix::app {

QString folderOfFileDialogOpenedBy(const std::function<void()>& press) {
  QString folder;
  bool seen = false;
  // The dialog may wait in an event loop of its own: it is looked at from a timer inside it.
  QTimer probe;
  probe.setInterval(20);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible() || seen) continue;
      seen = true;
      folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
      dialog->reject();
    }
  });
  probe.start();
  press();
  const QDeadlineTimer deadline(5000);
  while (!seen && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return folder;
}

DocumentsHome::DocumentsHome() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
  QDir(home_.path()).mkpath(QStringLiteral("Documents"));
  qputenv("HOME", QFile::encodeName(home_.path()));
  // No user-dirs.dirs there: the Documents folder is the one under the home folder.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral(".config"))));
}

DocumentsHome::~DocumentsHome() {
  qputenv("HOME", oldHome_);
  if (oldConfig_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
}

QString DocumentsHome::documents() const {
  return QFileInfo(home_.filePath(QStringLiteral("Documents"))).canonicalFilePath();
}

}  // namespace quellix::app
