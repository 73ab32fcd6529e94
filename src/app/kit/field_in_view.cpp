#include "app/kit/field_in_view.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace quellix::app {

void bringFieldIntoView(QScrollArea* form, QWidget* field, QWidget* focus) {
  if (form == nullptr || field == nullptr || form->widget() == nullptr) return;
  // The message was shown a moment ago: its place is known only once every layout from the field
  // up to the page has taken it in.
  for (QWidget* holder = field; holder != nullptr && holder != form->viewport(); holder = holder->parentWidget()) {
    if (QLayout* layout = holder->layout()) layout->activate();
  }
  form->ensureWidgetVisible(field, 0, 24);
  if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace quellix::app
