#include "app/admin_settings/admin_settings_parts.h"

#include <QEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_loading_state.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/admin_settings/admin_failure_text.h"

namespace quellix::app {

QString AdminSettingsParts::text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString AdminSettingsParts::failure(const std::exception_ptr& error) { return text(adminFailureText(error)); }

QLabel* AdminSettingsParts::label(const ThemeData&, const QString& content, const TextStyle& style, int weight,
                                  Argb colour, bool wrap) {
  auto* label = new QLabel(content);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  applyKitText(label, style, weight, colour);
  return label;
}

QVBoxLayout* AdminSettingsParts::scrollingColumn(QWidget* page, int maxWidth) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* body = new QWidget;
  auto* centring = new QHBoxLayout(body);
  centring->setContentsMargins(24, 24, 24, 24);
  auto* holder = new QWidget;
  holder->setMaximumWidth(maxWidth);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Centred by stretches rather than by alignment: an item aligned across is measured for height
  // at the whole width, so wrapped text inside came out too short and the column was squeezed.
  centring->addStretch(1);
  centring->addWidget(holder, 1000, Qt::AlignTop);
  centring->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll);
  return column;
}

CustomButton* AdminSettingsParts::replaceButton(CustomButton* old, CustomButton* replacement) {
  QWidget* holder = old->parentWidget();
  if (holder && holder->layout()) {
    delete holder->layout()->replaceWidget(old, replacement);
  }
  old->hide();
  old->deleteLater();
  return replacement;
}

QWidget* AdminSettingsParts::divider(const ThemeData& theme) {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  line->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void TapArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

BusyOverlay::BusyOverlay(const ThemeData& theme, double opacity, const QString& message, QWidget* parent)
    : QWidget(parent), opacity_(opacity) {
  setObjectName(QStringLiteral("busyOverlay"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QuellLoadingState(theme, message), 0, Qt::AlignCenter);
  parent->installEventFilter(this);
  setGeometry(parent->rect());
  raise();
  show();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(opacity_ * 255)));
}

}  // namespace quellix::app
