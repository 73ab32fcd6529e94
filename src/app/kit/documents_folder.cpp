#include "app/kit/documents_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quellix::app {

QString documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace quellix::app
