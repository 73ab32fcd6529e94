#pragma once

#include <QString>

namespace quellix::app {

// Where the program's file dialogs open: the person's Documents folder, or the home folder when
// there is none. Never the program's working folder, which means nothing to the person (started
// from a clone, it is the source tree).
QString documentsFolder();

}  // namespace quellix::app
