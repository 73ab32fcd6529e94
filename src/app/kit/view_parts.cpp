#include "app/kit/view_parts.h"

#include <cmath>

#include <QHash>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/pos/shown_failure_text.h"

namespace quellix::app {

namespace {

// What the rows' texts measure, kept while the views repaint the same rows: measuring a text
// shapes it, which was the larger part of painting a row, and a list repaints its rows on every
// key, hover and scroll step. Kept per window thread; forgotten whole when it grows large.
class TextMeasures {
 public:
  QString elided(const QFont& font, const QString& text, int width) {
    QString key = keyOf(font, text, width);
    if (auto found = elided_.constFind(key); found != elided_.constEnd()) return *found;
    trim(elided_);
    return *elided_.insert(std::move(key), QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
  }
  int wholeWidth(const QFont& font, const QString& text) {
    QString key = keyOf(font, text, -1);
    if (auto found = widths_.constFind(key); found != widths_.constEnd()) return *found;
    trim(widths_);
    return *widths_.insert(std::move(key),
                           static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1);
  }

 private:
  static constexpr qsizetype kMost = 4096;
  static QString keyOf(const QFont& font, const QString& text, int width) {
    // The key names the face but not the fallbacks, which a Nepali text is measured in.
    return font.key() + QChar(0x1f) + font.families().join(QChar(0x1e)) + QChar(0x1f) + QString::number(width) +
           QChar(0x1f) + text;
  }
  template <typename Map>
  static void trim(Map& map) {
    if (map.size() >= kMost) map.clear();
  }
  QHash<QString, QString> elided_;
  QHash<QString, int> widths_;
};

TextMeasures& textMeasures() {
  static TextMeasures measures;
  return measures;
}

}  // namespace

QLabel* ViewParts::label(const QString& text, const TextStyle& style, int weight, Argb colour, QWidget* parent) {
  auto* label = WrappingLabel::unwrapped(text, parent);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QFont ViewParts::font(const TextStyle& style, int pixelSize, int weight) {
  QFont font = ThemeStyle::font(style);
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

QColor ViewParts::colour(Argb argb, double opacity) {
  QColor colour = ThemeStyle::color(argb);
  colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
  return colour;
}

QString ViewParts::failureText(const std::exception_ptr& failure, const AppLocalizations& l10n) {
  return QStringLiteral("Exception: ") + QString::fromStdString(shownFailureText(failure, l10n));
}

void ViewParts::paintIconBadge(QPainter* painter, const QRect& box, const QColor& fill, const QString& icon,
                                      const QColor& tint, int iconSize, qreal radius) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  if (radius < 0) {
    painter->drawEllipse(box);
  } else {
    painter->drawRoundedRect(box, radius, radius);
  }
  const QPixmap pixmap = appIconPixmap(icon, tint, iconSize);
  QRect target(0, 0, iconSize, iconSize);
  target.moveCenter(box.center());
  painter->drawPixmap(target, pixmap);
  painter->restore();
}

void ViewParts::paintText(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                                 const QColor& colour, Qt::Alignment alignment) {
  painter->setFont(font);
  painter->setPen(colour);
  painter->drawText(box, static_cast<int>(alignment), textMeasures().elided(font, text, box.width()));
}

int ViewParts::wholeTextWidth(const QFont& font, const QString& text) { return textMeasures().wholeWidth(font, text); }

void ViewParts::paintWholeText(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                               const QColor& colour, Qt::Alignment alignment) {
  painter->setFont(font);
  painter->setPen(colour);
  painter->drawText(box, static_cast<int>(alignment) | Qt::TextDontClip, text);
}

ViewParts::StateBody ViewParts::stateBody(QWidget* screen, const ThemeData& theme) {
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  StateBody body;
  body.stack = new QStackedWidget;
  outer->addWidget(body.stack);
  body.loading = new QuellLoadingState(theme);
  body.text = label({}, theme.textTheme.bodyLarge, QFont::Normal, theme.colors.onSurface);
  body.text->setAlignment(Qt::AlignCenter);
  body.text->setWordWrap(true);
  body.stack->addWidget(body.loading);
  body.stack->addWidget(body.text);
  return body;
}

const Organization* ViewParts::showOrganization(const AsyncValue<std::optional<Organization>>& organization,
                                                       const StateBody& body, const QString& noneText) {
  if (organization.hasError()) {
    body.text->setText(QStringLiteral("Error: ") + text(shownReadFailureText(organization.error())));
    body.stack->setCurrentWidget(body.text);
    return nullptr;
  }
  const std::optional<Organization>* value = organization.valueOrNull();
  if (value == nullptr) {
    body.stack->setCurrentWidget(body.loading);
    return nullptr;
  }
  if (!value->has_value()) {
    body.text->setText(noneText);
    body.stack->setCurrentWidget(body.text);
    return nullptr;
  }
  return &**value;
}

namespace {

// Keeps a floating button at the bottom right of its host whenever the host changes size.
class FloatingPlacement : public QObject {
 public:
  FloatingPlacement(QWidget* host, QWidget* button) : QObject(button), host_(host), button_(button) {
    host->installEventFilter(this);
    place();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == host_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
    return false;
  }

 private:
  void place() {
    const QSize size = button_->sizeHint();
    button_->setGeometry(host_->width() - 16 - size.width(), host_->height() - 16 - size.height(), size.width(),
                         size.height());
    button_->raise();
  }
  QWidget* host_;
  QWidget* button_;
};

}  // namespace

QPushButton* ViewParts::floatingButton(const ThemeData& theme, const QString& label, QWidget* host) {
  auto* button = new QPushButton(label, host);
  button->setObjectName(QStringLiteral("floatingAction"));
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.onPrimary)));
  button->setIconSize({20, 20});
  setWidgetStyleSheet(
      button, QStringLiteral("QPushButton#floatingAction { background: %1; color: %2; border: none;"
                             " border-radius: 16px; padding: 14px 20px; font-size: 15px; font-weight: 600; }")
                  .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary)));
  new FloatingPlacement(host, button);
  button->show();
  return button;
}

TappableListView::TappableListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setUniformItemSizes(true);
  // Rows take the view's width; a grid wraps instead.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
}

void TappableListView::setFitsContent(bool fits) {
  fitsContent_ = fits;
  setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  updateGeometry();
}

QSize TappableListView::sizeHint() const {
  if (!fitsContent_ || model() == nullptr) return QListView::sizeHint();
  // The rows as laid out for the current width.
  int bottom = 0;
  for (int row = 0; row < model()->rowCount(); ++row) {
    const QRect rect = visualRect(model()->index(row, 0));
    bottom = std::max(bottom, rect.bottom() + 1 + verticalOffset());
  }
  return {QListView::sizeHint().width(), bottom + spacing()};
}

void TappableListView::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return;
  const QRect rect = visualRect(index);
  emit rowTapped(index.row(), at - rect.topLeft(), rect);
}

void TappableListView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  if (fitsContent_) {
    doItemsLayout();
    setFixedHeight(sizeHint().height());
  }
}

}  // namespace quellix::app
