#include "app/kit/segmented_tab_bar.h"
#include "app/theme/widget_style_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>

#include "app/kit/soft_shadow_effect.h"

namespace quellix::app {
namespace {

// The bar's own fixed colours: it looks the same on every screen of a theme.
struct TabColours {
  QString track, trackBorder, raised, selectedText, text;
};

TabColours coloursFor(bool dark) {
  if (dark) return {"#0A0A0A", "#333333", "#262626", "#FFFFFF", "#737373"};
  return {"#F3F4F6", "#E5E7EB", "#FFFFFF", "#111827", "#111827"};
}

}  // namespace

SegmentedTabBar::SegmentedTabBar(const ThemeData& theme, const QStringList& labels,
                                 TabSelectionController* controller, QWidget* parent)
    : QFrame(parent), dark_(theme.isDark()), controller_(controller) {
  setObjectName(QStringLiteral("segmentedTabBar"));
  const TabColours colours = coloursFor(dark_);
  setWidgetStyleSheet(
      this, QStringLiteral("QFrame#segmentedTabBar { background: %1; border: 1px solid %2; border-radius: 16px; }")
                .arg(colours.track, colours.trackBorder));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // The raised plate lies under the labels and slides between them; it is no part of the layout.
  plate_ = new QWidget(row);
  plate_->setObjectName(QStringLiteral("segmentPlate"));
  plate_->setAttribute(Qt::WA_StyledBackground);
  plate_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setWidgetStyleSheet(
      plate_, QStringLiteral("QWidget#segmentPlate { background: %1; border-radius: 12px; }").arg(colours.raised));
  // Only the light theme's raised segment casts its faint shadow.
  if (!dark_) {
    setSoftShadow(plate_,
                  {.blurRadius = 4, .offset = QPointF(0, 2), .colour = QColor(0, 0, 0, 13), .cornerRadius = 12});
  }
  slide_ = new QPropertyAnimation(plate_, "geometry", this);
  slide_->setDuration(kSlideMs);
  slide_->setEasingCurve(QEasingCurve::InOutCubic);
  for (int i = 0; i < labels.size(); ++i) {
    // A button reads "&" as the mark of a keyboard shortcut; a label such as "Payables &
    // Receivables" means the character itself.
    auto* segment = new QPushButton(QString(labels[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    segment->setObjectName(QStringLiteral("segment%1").arg(i));
    segment->setCursor(Qt::PointingHandCursor);
    segment->setFlat(true);
    connect(segment, &QPushButton::clicked, this, [this, i] {
      if (controller_) controller_->animateTo(i);
    });
    segment->installEventFilter(this);
    layout->addWidget(segment);
    segments_.push_back(segment);
  }
  layout->addStretch();
  scroll->setWidget(row);
  outer->addWidget(scroll);
  setFixedHeight(segments_.empty() ? 48 : segments_.front()->sizeHint().height() + 8 + 16);

  if (controller_) connect(controller_, &TabSelectionController::indexChanged, this, &SegmentedTabBar::follow);
  follow(controller_ ? controller_->index() : 0);
}

void SegmentedTabBar::follow(int index) {
  const int previous = highlighted_;
  highlighted_ = index;
  const TabColours colours = coloursFor(dark_);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const bool selected = static_cast<int>(i) == index;
    QPushButton* segment = segments_[i];
    segment->setProperty("selected", selected);
    setWidgetStyleSheet(
        segment, QStringLiteral("QPushButton { background: transparent; color: %1; border: none; border-radius: 12px;"
                                " padding: 10px 20px; font-size: 14px; font-weight: %2; }")
                     .arg(selected ? colours.selectedText : colours.text,
                          selected ? QStringLiteral("700") : QStringLiteral("500")));
  }
  if (index < 0 || index >= static_cast<int>(segments_.size())) {
    plate_->hide();
    return;
  }
  const QRect target = segments_[static_cast<size_t>(index)]->geometry();
  plate_->show();
  plate_->lower();
  // The first placement, and one on a bar not yet shown, jumps; a change of tab slides.
  if (previous < 0 || previous == index || !isVisible() || plate_->geometry().isEmpty()) {
    slide_->stop();
    plate_->setGeometry(target);
    return;
  }
  slide_->stop();
  slide_->setStartValue(plate_->geometry());
  slide_->setEndValue(target);
  slide_->start();
}

bool SegmentedTabBar::eventFilter(QObject* watched, QEvent* event) {
  // The layout moved or resized the selected segment: the plate goes along (its slide aims anew).
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && highlighted_ >= 0 &&
      highlighted_ < static_cast<int>(segments_.size()) && watched == segments_[static_cast<size_t>(highlighted_)]) {
    const QRect target = segments_[static_cast<size_t>(highlighted_)]->geometry();
    if (slide_->state() == QAbstractAnimation::Running) {
      slide_->setEndValue(target);
    } else {
      plate_->setGeometry(target);
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace quellix::app
