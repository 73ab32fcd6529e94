#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <vector>

#include "app/theme/text_theme.h"

namespace quellix::app {

// Loads the faces of a look's type scale, and draws their common letters once, while the window
// is idle. The toolkit opens a face (its file, its tables, its shaper) the first time a size and
// weight are asked for, and draws each letter of it once into its cache: left to the pages, the
// first page to use a size pays for both, a few milliseconds more on its first open. Here each
// face is taken on its own turn of the event loop, so nothing a person does waits more than one
// face's worth.
class FontWarmup : public QObject {
 public:
  explicit FontWarmup(QObject* parent = nullptr);

  // Starts over with `textTheme`'s faces, after `delayMs`; `sample` holds the letters to draw.
  void start(const TextTheme& textTheme, const QString& sample, int delayMs);

  // Latin letters, figures and signs, and the letters of the script `languageCode` is written in.
  static QString sampleFor(const std::string& languageCode);

 private:
  void step();
  // Runs the next step after `delayMs`, unless `start` began anew meanwhile.
  void stepAfter(int delayMs);

  std::vector<QFont> pending_;
  QString sample_;
  int generation_ = 0;
};

}  // namespace quellix::app
