#pragma once

class QScrollArea;
class QWidget;

namespace quellix::app {

// A scrolling form that refused a save: its message may stand a screen above or below the button
// that was pressed. Brings `field` (the field in error, its message under it) into the form's
// view and puts the cursor in `focus` (the field's input; none leaves the focus where it is).
void bringFieldIntoView(QScrollArea* form, QWidget* field, QWidget* focus = nullptr);

}  // namespace quellix::app
