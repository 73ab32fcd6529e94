#pragma once

// The labels under `root` that do not show all of their text: a wrapped text with more lines than
// its height holds (drawn centred, it loses the top of the first line and the bottom of the
// last), a one-line text wider or taller than its room. A label that cuts its text with an
// ellipsis on purpose (ElidingLabel) shows what it means to, and counts only when taller than
// its room. Each fault is described by the label's text and the sizes.

#include <QStringList>

class QWidget;

namespace quellix::app {

QStringList cutLabels(const QWidget* root);

}  // namespace quellix::app
