/*
 * Wraps the given widgets in a rounded frame with a scroll area inside. The constructor nests
 * frame, scroll area and body, and the size hint is then computed from the body's layout, so that
 * the dialog asks for the height its content needs at the width it will get.
 */
#include "app/security/pin_dialog_shell.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {
constexpr int kPinShellMaxWidth = 400;
constexpr int kPinShellPadding = 24;
// Kept this far from the window's left and right edges.
constexpr int kPinShellSideGap = 40;
}  // namespace

PinDialogShell::PinDialogShell(const ThemeData& theme, const std::vector<QWidget*>& content, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("pinDialogShell"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#pinDialogShell { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  // The body follows the viewport's width, so wrapping text reflows; there is no horizontal bar to
  // reach what runs past the edge.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(scroll_, QStringLiteral("QScrollArea { background: transparent; }"));
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("pinDialogBody"));
  setWidgetStyleSheet(body_, QStringLiteral("QWidget#pinDialogBody { background: transparent; }"));
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(kPinShellPadding, kPinShellPadding, kPinShellPadding, kPinShellPadding);
  column->setSpacing(0);
  for (QWidget* element : content) column->addWidget(element);
  scroll_->setWidget(body_);
  // Lets the frame's own surface colour and round corners show through the scroll area.
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);
}

QSize PinDialogShell::sizeHint() const {
  const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
  int width = kPinShellMaxWidth;
  // In a window 460 px wide this gives 460 - 80 = 380; at 1000 px the limit of 400 holds. The
  // inner max keeps a window under 80 px from giving a negative width.
  if (window) width = std::min(width, std::max(0, window->width() - 2 * kPinShellSideGap));
  // A layout in which no height depends on the width reports no positive height here; the body's
  // plain size hint serves instead.
  const int height = body_->layout()->totalHeightForWidth(width) > 0 ? body_->layout()->totalHeightForWidth(width)
                                                                      : body_->sizeHint().height();
  return {width, height + 2};
}

}  // namespace quellix::app
