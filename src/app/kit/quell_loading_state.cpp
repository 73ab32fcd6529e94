/*
 * Centres a spinner between two equal stretches, with an optional message under it.
 */
#include "app/kit/quell_loading_state.h"

#include <QVBoxLayout>

#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"

namespace quellix::app {

QuellLoadingState::QuellLoadingState(const ThemeData& theme, const QString& message, QWidget* parent)
    : QWidget(parent), spinner_(new KitSpinner(theme.colors.primary, 36, 4)) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(spinner_, 0, Qt::AlignHCenter);
  // An empty message adds neither the gap nor a label, so the spinner alone sits in the middle.
  if (!message.isEmpty()) {
    layout->addSpacing(16);
    message_ = centredPanelMessage(theme, message);
    layout->addWidget(message_);
  }
  layout->addStretch(1);
}

}  // namespace quellix::app
