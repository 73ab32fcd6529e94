/*
 * Measures the text of each visible, non-rich label below a widget against the space that label
 * gives it, and collects a sentence per misfit.
 */
#include "cut_labels.h"

#include <QFontMetrics>
#include <QLabel>

#include "app/kit/eliding_label.h"

namespace quellix::app {

QStringList cutLabels(const QWidget* root) {
  QStringList faults;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    // Plain font metrics would measure rich text's tags as letters. Visibility is asked relative
    // to root, so root itself may still be hidden.
    if (!label->isVisibleTo(root) || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText) continue;
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics = label->fontMetrics();
    const QString described = QStringLiteral("\"%1\" (%2x%3)").arg(label->text()).arg(room.width()).arg(room.height());
    if (label->wordWrap()) {
      // heightForWidth() already includes the margins, hence the comparison with the label's whole
      // height, not with room.
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height() + 1) {
        faults << described + QStringLiteral(" needs %1 px of height for its lines").arg(needed);
      }
      continue;
    }
    const int lineHeight = metrics.ascent() + metrics.descent();
    // With one pixel of slack, a room 16 high passes a 17 px line and reports 18.
    if (lineHeight > room.height() + 1) {
      faults << described + QStringLiteral(" is cut at the top or bottom: %1 px of text").arg(lineHeight);
    }
    if (qobject_cast<const ElidingLabel*>(label) == nullptr &&
        metrics.horizontalAdvance(label->text()) > room.width() + 1) {
      faults << described +
                    QStringLiteral(" is cut at its end: %1 px of text").arg(metrics.horizontalAdvance(label->text()));
    }
  }
  return faults;
}

}  // namespace quellix::app
