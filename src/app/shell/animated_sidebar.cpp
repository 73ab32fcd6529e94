#include "app/shell/animated_sidebar.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/shell/sidebar_entry_widget.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

constexpr const char* kLogoResource = ":/logo/quellix_logo.svg";

QWidget* dividerLine(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("sidebarDivider"));
  line->setFixedHeight(1);
  return line;
}

// The collapse toggle: a tinted arrow with a hand cursor.
class ToggleButton : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onTap) onTap();
  }
};

QPixmap logoPixmap(const ThemeData& theme) {
  if (QFile::exists(QString::fromUtf8(kLogoResource))) return appSvgPixmap(QString::fromUtf8(kLogoResource), 40);
  // Until the logo artwork is compiled in: the brand initial on the primary colour.
  const qreal ratio = 2;
  QPixmap pixmap(QSize(40, 40) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(ThemeStyle::color(theme.colors.primary));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.setPen(ThemeStyle::color(theme.colors.onPrimary));
  painter.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("Q"));
  return pixmap;
}

}  // namespace

AnimatedSidebar::AnimatedSidebar(const ThemeData& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setObjectName(QStringLiteral("sidebar"));
  setFixedWidth(kExpandedWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget(this);
  header->setFixedHeight(80);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 0, 8, 0);
  headerRow->setSpacing(2);
  headerRow->addStretch();
  brand_ = new QLabel(QStringLiteral("Quellix"), header);
  brand_->setObjectName(QStringLiteral("sidebarBrand"));
  brand_->setTextFormat(Qt::PlainText);
  logo_ = new QLabel(header);
  logo_->setFixedSize(40, 40);
  headerRow->addWidget(brand_);
  headerRow->addWidget(logo_);
  headerRow->addStretch();
  layout->addWidget(header);
  layout->addWidget(dividerLine(this));
  layout->addSpacing(10);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sidebarEntries"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("sidebarEntryList"));
  entryLayout_ = new QVBoxLayout(list);
  entryLayout_->setContentsMargins(12, 0, 12, 0);
  entryLayout_->setSpacing(2);
  entryLayout_->addStretch();
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);

  footerDivider_ = dividerLine(this);
  layout->addWidget(footerDivider_);
  auto* footerBox = new QWidget(this);
  auto* footerLayout = new QVBoxLayout(footerBox);
  footerLayout->setContentsMargins(12, 10, 12, 10);
  footer_ = new SidebarEntryWidget(theme_, QStringLiteral("repeat-2"), QString(), footerBox);
  footer_->setObjectName(QStringLiteral("switchProfileFooter"));
  footer_->setMutedIcon(true);
  footerLayout->addWidget(footer_);
  layout->addWidget(footerBox);
  connect(footer_, &SidebarEntryWidget::tapped, this, &AnimatedSidebar::footerTapped);
  footer_->setHidden(true);
  footerBox->setHidden(true);

  auto* toggleRow = new QHBoxLayout();
  toggleRow->setContentsMargins(0, 8, 0, 0);
  auto* toggle = new ToggleButton(this);
  toggle->setObjectName(QStringLiteral("sidebarToggle"));
  toggle->setCursor(Qt::PointingHandCursor);
  toggle->setFixedSize(32, 32);
  toggle->setAlignment(Qt::AlignCenter);
  toggle->onTap = [this] { this->toggle(); };
  toggle_ = toggle;
  toggleIcon_ = toggle;
  toggleRow->addStretch();
  toggleRow->addWidget(toggle);
  toggleRow->addStretch();
  layout->addLayout(toggleRow);
  layout->addSpacing(10);

  animation_ = new QPropertyAnimation(this, "sidebarWidth", this);
  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  styleChrome();
  updateLabels();
}

void AnimatedSidebar::setItems(const std::vector<SidebarItem>& items, int selectedIndex) {
  for (SidebarEntryWidget* entry : entries_) delete entry;
  entries_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    auto* entry = new SidebarEntryWidget(theme_, items[i].icon, items[i].label);
    entry->setObjectName(QStringLiteral("sidebarEntry"));
    entryLayout_->insertWidget(static_cast<int>(i), entry);
    const int index = static_cast<int>(i);
    connect(entry, &SidebarEntryWidget::tapped, this, [this, index] { emit itemTapped(index); });
    entries_.push_back(entry);
  }
  selected_ = -1;
  setSelectedIndex(selectedIndex);
  updateLabels();
}

void AnimatedSidebar::setSelectedIndex(int index) {
  selected_ = index;
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i]->setSelected(static_cast<int>(i) == index);
}

void AnimatedSidebar::setFooterLabel(const QString& label) {
  footer_->setLabel(label);
  footer_->setHidden(label.isEmpty());
  footer_->parentWidget()->setHidden(label.isEmpty());
}

bool AnimatedSidebar::hasFooter() const { return !footer_->isHidden(); }

void AnimatedSidebar::setToggleTooltip(const QString& text) { toggle_->setToolTip(text); }

void AnimatedSidebar::applyTheme(const ThemeData& theme) {
  theme_ = theme;
  for (SidebarEntryWidget* entry : entries_) entry->setTheme(theme_);
  footer_->setTheme(theme_);
  styleChrome();
  update();
}

void AnimatedSidebar::toggle() {
  collapsed_ = !collapsed_;
  animation_->stop();
  animation_->setStartValue(width_);
  animation_->setEndValue(collapsed_ ? kCollapsedWidth : kExpandedWidth);
  animation_->start();
  styleChrome();
  updateLabels();
}

void AnimatedSidebar::expandAtOnce() {
  animation_->stop();
  if (!collapsed_ && width_ == kExpandedWidth) return;
  collapsed_ = false;
  styleChrome();
  setSidebarWidth(kExpandedWidth);
}

void AnimatedSidebar::setSidebarWidth(int width) {
  width_ = width;
  setFixedWidth(width);
  updateLabels();
}

void AnimatedSidebar::updateLabels() {
  // A collapsed sidebar shows no labels at any width; an expanding one shows them once they fit.
  const bool entryLabels = !collapsed_ && width_ > kLabelMinWidth;
  for (SidebarEntryWidget* entry : entries_) entry->setShowLabel(entryLabels);
  footer_->setShowLabel(entryLabels);
  brand_->setVisible(!collapsed_ && width_ > kBrandMinWidth);
}

void AnimatedSidebar::styleChrome() {
  QColor dividerColour = ThemeStyle::color(theme_.divider);
  dividerColour.setAlphaF(dividerColour.alphaF() * 0.5F);
  for (QWidget* line : findChildren<QWidget*>(QStringLiteral("sidebarDivider"))) {
    setWidgetStyleSheet(line, QStringLiteral("background-color: %1;").arg(dividerColour.name(QColor::HexArgb)));
  }
  QFont brandFont = ThemeStyle::font(theme_.textTheme.titleLarge);
  brandFont.setFamilies({QStringLiteral("Sprintura"), brandFont.family()});
  brandFont.setBold(true);
  brandFont.setPixelSize(static_cast<int>(theme_.textTheme.titleLarge.size > 0 ? theme_.textTheme.titleLarge.size * 1.05 : 22));
  brand_->setFont(brandFont);
  setKitTextColour(brand_, theme_.colors.onSurface);
  logo_->setPixmap(logoPixmap(theme_));
  toggleIcon_->setPixmap(appIconPixmap(collapsed_ ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"),
                                       ThemeStyle::color(theme_.colors.onSurface), 18));
  setWidgetStyleSheet(findChild<QWidget*>(QStringLiteral("sidebarEntryList")),
                      QStringLiteral("background: transparent;"));
  setWidgetStyleSheet(findChild<QWidget*>(QStringLiteral("sidebarEntries")),
                      QStringLiteral("background: transparent;"));
}

void AnimatedSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ThemeStyle::color(theme_.colors.surface));
}

}  // namespace quellix::app
