/*
 * Provides small styled labels and a line for the report pages, and a stack that switches between
 * loading, error and content. The loading page is made once and reused, while a new error or
 * content widget replaces the former one of its kind. face_ records the page last chosen;
 * errorText_ and content_ keep their last values while another page is shown.
 */
#include "app/reports/report_widgets.h"

#include <QFrame>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QLabel* reportText(const QString& text, const TextStyle& style, Argb colour, std::optional<int> weight) {
  auto* label = WrappingLabel::unwrapped(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QLabel* accentBadge(const QString& icon, Argb accent, int diameter) {
  auto* badge = new QLabel;
  badge->setFixedSize(diameter, diameter);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(appIconPixmap(icon, ThemeStyle::color(accent), 16));
  // A corner radius of half the diameter turns the square label into a circle: 32 pixels across
  // gives a radius of 16.
  setWidgetStyleSheet(badge, QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(accent, 0.1)))
                                 .arg(diameter / 2));
  return badge;
}

QLabel* legendDot(Argb colour, int size) {
  auto* dot = new QLabel;
  dot->setFixedSize(size, size);
  setWidgetStyleSheet(dot, QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                               .arg(ThemeStyle::cssColor(colour))
                               .arg(size / 2));
  return dot;
}

QWidget* reportDivider(const ThemeData& theme, double opacity) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  setWidgetStyleSheet(line, QStringLiteral("QFrame { background: %1; border: none; }")
                                .arg(ThemeStyle::cssColor(withOpacity(theme.divider, opacity))));
  return line;
}

AsyncFace::AsyncFace(const ThemeData& theme, bool kitErrorState, QWidget* parent)
    : QStackedWidget(parent), theme_(theme), kitErrorState_(kitErrorState) {
  loading_ = new QuellLoadingState(theme);
  // The first page added to a stacked widget becomes current, which matches Face::loading as the
  // starting value.
  addWidget(loading_);
}

void AsyncFace::showLoading() {
  face_ = Face::loading;
  setCurrentWidget(loading_);
}

void AsyncFace::showError(const QString& message) {
  face_ = Face::error;
  // The prefix is stored in the plain style only, so errorText() matches what that style's label
  // shows.
  errorText_ = kitErrorState_ ? message : QStringLiteral("Error: ") + message;
  if (error_ != nullptr) {
    // removeWidget takes the page out of the stack without deleting it, so deleteLater is needed
    // as well.
    removeWidget(error_);
    error_->deleteLater();
  }
  if (kitErrorState_) {
    error_ = new QuellErrorState(theme_, message);
  } else {
    QLabel* text = reportText(errorText_, theme_.textTheme.bodyMedium, theme_.colors.error);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    error_ = text;
  }
  addWidget(error_);
  setCurrentWidget(error_);
}

void AsyncFace::showContent(QWidget* content) {
  face_ = Face::content;
  // The content has to be a new widget on each call: passing the current one again would schedule
  // it for deletion and then show it.
  if (content_ != nullptr) {
    removeWidget(content_);
    content_->deleteLater();
  }
  content_ = content;
  addWidget(content_);
  setCurrentWidget(content_);
}

}  // namespace quellix::app
