#pragma once

class QLayout;
class QWidget;

namespace quellix::app {

// The holder's layout with every item taken out (a plain vertical one, made when missing), for a
// part of a page that is built again. The widgets it held are hidden at once and deleted when the
// event loop next runs.
QLayout* emptiedLayout(QWidget* holder);

}  // namespace quellix::app
