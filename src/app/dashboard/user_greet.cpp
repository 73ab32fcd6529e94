/*
 * Shows who the company is and greets by the hour, redrawing when the clock, the organisation or
 * the width calls for it. The constructor creates the labels once; applySizes then sets what
 * depends on compact_, and refresh fills in texts and pictures from now_, compact_ and the
 * providers. After construction, refresh runs on a provider's notice, on a tick that finds another
 * day part or date text, and on a resize that crosses the compact limit. A click on the greeting
 * writes the changed organisation through the update provider and touches no label itself, so the
 * new calendar appears once a listened provider reports it.
 */
#include "app/dashboard/user_greet.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/wrapping_label.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/greeting.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/organization_sync_providers.h"
#include "core/util/clock.h"

namespace quellix::app {

namespace {

// Evening leaves the switch and shares the final return with a value outside the enum, so the
// function has a result for every input. With no default case, a compiler can still warn when a
// new part of the day is not handled.
QString dayPartIcon(DayPart part) {
  switch (part) {
    case DayPart::morning:
      return QStringLiteral("sun");
    case DayPart::afternoon:
      return QStringLiteral("cloud");
    case DayPart::evening:
      break;
  }
  return QStringLiteral("moon");
}

// A picture file cut to a square with rounded corners; null when it cannot be read.
QPixmap roundedLogo(const QString& path, int size) {
  QImageReader reader(path);
  const QImage image = reader.read();
  // The null pixmap is the sign refresh looks for: it then shows the building icon, so a damaged
  // picture file ends the same way as a missing one.
  if (image.isNull()) return {};
  // The largest centred square is cut out before scaling, so the picture is not distorted. A 300
  // by 200 image gives side 200 and the offsets 50 and 0, which drops 50 pixels on the left and on
  // the right.
  const int side = std::min(image.width(), image.height());
  const QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
                            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPixmap out(size, size);
  // A new pixmap's contents are undefined, and the clip below keeps the corners from being
  // painted, so they have to be made transparent first.
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, size, size), 8, 8);
  // The clip must be set before the image is drawn, as it affects later drawing only.
  painter.setClipPath(clip);
  painter.drawImage(0, 0, square);
  return out;
}

// The divider between the company and the greeting: a primary line fading in and out.
class GreetDivider : public QWidget {
 public:
  GreetDivider(Argb colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The gradient spans the current height, so the line is strongest in the middle whatever
    // height applySizes gives it: at 64 pixels, opacity 0.3 is reached at 32 and falls to 0 at
    // both ends.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, ThemeStyle::color(withOpacity(colour_, 0)));
    gradient.setColorAt(0.5, ThemeStyle::color(withOpacity(colour_, 0.3)));
    gradient.setColorAt(1, ThemeStyle::color(withOpacity(colour_, 0)));
    painter.fillRect(rect(), gradient);
  }

 private:
  Argb colour_;
};

}  // namespace

UserGreet::UserGreet(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                     QWidget* parent)
    : QFrame(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("userGreet"));
  for (const DayPart part : {DayPart::morning, DayPart::afternoon, DayPart::evening}) {
    // The texts are fetched now because l10n is not kept, while refresh needs them for as long as
    // the card lives. The enum value serves as the index, here and in refresh, so the values must
    // stay within 0 to 2.
    greetings_[static_cast<size_t>(part)] = catalogueText(greetingText(part, l10n));
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 20, 20, 20);
  row->setSpacing(0);

  auto* company = new QVBoxLayout;
  company->setSpacing(8);
  company->setAlignment(Qt::AlignCenter);
  logo_ = new QLabel;
  logo_->setAlignment(Qt::AlignCenter);
  company->addWidget(logo_, 0, Qt::AlignHCenter);
  name_ = new WrappingLabel;
  // The name is the organisation's own data; as plain text, any markup characters in it are shown
  // as typed.
  name_->setTextFormat(Qt::PlainText);
  name_->setAlignment(Qt::AlignCenter);
  applyKitText(name_, theme.textTheme.bodyMedium, 600, theme.colors.primary);
  company->addWidget(name_, 0, Qt::AlignHCenter);
  row->addLayout(company);
  row->addSpacing(16);
  line_ = new GreetDivider(theme.colors.primary, this);
  row->addWidget(line_, 0, Qt::AlignVCenter);
  row->addSpacing(16);

  block_ = new QWidget;
  block_->setObjectName(QStringLiteral("greetingBlock"));
  block_->setCursor(Qt::PointingHandCursor);
  // The filter lets this card handle the clicks of a plain QWidget without a subclass for it;
  // eventFilter does the work.
  block_->installEventFilter(this);
  auto* column = new QVBoxLayout(block_);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  auto* greetingRow = new QHBoxLayout;
  greetingRow->setSpacing(8);
  greetingIcon_ = new QLabel;
  greetingRow->addWidget(greetingIcon_, 0, Qt::AlignVCenter);
  greeting_ = new WrappingLabel;
  greeting_->setObjectName(QStringLiteral("greeting"));
  greetingRow->addWidget(greeting_, 1);
  column->addLayout(greetingRow);
  subtitle_ = new QLabel;
  subtitle_->setContentsMargins(0, 4, 0, 0);
  column->addWidget(subtitle_);
  column->addSpacing(8);
  auto* dateRow = new QHBoxLayout;
  dateRow->setSpacing(8);
  calendarIcon_ = new QLabel;
  dateRow->addWidget(calendarIcon_);
  date_ = new QLabel;
  date_->setObjectName(QStringLiteral("greetingDate"));
  date_->setTextFormat(Qt::PlainText);
  dateRow->addWidget(date_);
  chip_ = new QLabel;
  chip_->setObjectName(QStringLiteral("calendarChip"));
  // The selector matches by the object name set just above, so the two must change together. The
  // primary colour is used in full for the text, at 0.2 for the border, and from 0.12 to 0.04
  // across the background.
  setWidgetStyleSheet(
      chip_,
      QStringLiteral("QLabel#calendarChip { color: %1; border: 1px solid %2; border-radius: 6px;"
                     " padding: 2px 6px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                     " stop:0 %3, stop:1 %4); font-size: 10px; font-weight: 700; letter-spacing: 0.5px; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.2)),
               ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.12)),
               ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.04))));
  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(4);
  chipRow->addWidget(chip_);
  swapIcon_ = new QLabel;
  swapIcon_->setPixmap(appIconPixmap(QStringLiteral("arrow-left-right"),
                                     ThemeStyle::color(withOpacity(theme.colors.primary, 0.6)), 14));
  chipRow->addWidget(swapIcon_);
  dateRow->addLayout(chipRow);
  dateRow->addStretch(1);
  column->addLayout(dateRow);
  row->addWidget(block_, 1);

  picture_ = new QLabel;
  picture_->setFixedSize(140, 90);
  picture_->setAlignment(Qt::AlignCenter);
  row->addSpacing(16);
  row->addWidget(picture_);

  // Both listeners capture this and call refresh, which writes to nearly all the labels, so they
  // are registered after the labels exist. The subscriptions are kept in a member so that they
  // last as long as the card.
  subscriptions_.push_back(container_.listen(organizationProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  connect(&timer_, &QTimer::timeout, this, &UserGreet::tick);
  timer_.start(1000);
  // refresh works from now_ and does not read the clock itself, so the time has to be taken before
  // the first call.
  now_ = container_.read(clockProvider)->now();
  applySizes();
  refresh();
}

void UserGreet::tick() {
  // A page the frame has retired waits hidden for its deletion, its catalogue already gone.
  if (!isVisible()) return;
  // While the card is hidden now_ stands still. The first visible tick therefore compares with the
  // last time seen, however long ago, and still notices a day part that changed in between.
  const DateTime before = now_;
  now_ = container_.read(clockProvider)->now();
  // What the greeting shows changes with the part of the day and the date only; rebuilding its
  // pictures and logo every second would cost a frame for nothing.
  const std::shared_ptr<const OrgDateFormatters> dates = container_.read(orgDateFormattersProvider);
  const QString date = QString::fromStdString(dates->formatDate(now_, kGreetingDatePattern));
  // Both checks are needed: the day part can change within one date, and the date can change at
  // midnight within one day part. Comparing with the label's text also catches a date that is
  // merely written differently, as after a calendar switch.
  if (dayPartOfHour(now_.hour()) == dayPartOfHour(before.hour()) && date == date_->text()) return;
  refresh();
}

void UserGreet::switchCalendar() {
  const AsyncValue<std::optional<Organization>>& organization = container_.read(organizationProvider);
  const std::optional<Organization>* current = organization.valueOrNull();
  // There are two ways to have no organisation: the provider has no value yet, or its value is an
  // empty optional. Both end here.
  if (current == nullptr || !current->has_value()) return;
  // The change is made on a copy, so the provider's state stays untouched until the update goes
  // through, and every field but dateType is passed on as it was.
  Organization changed = **current;
  changed.dateType = otherCalendar(changed.dateType);
  container_.read(updateOrganizationProvider)(changed);
}

// Sets all that depends on the time, the organisation or the calendar, and can be called at any
// moment once the labels exist. Sizes come from compact_, so a change of that flag needs
// applySizes and this method both.
void UserGreet::refresh() {
  const DayPart part = dayPartOfHour(now_.hour());
  const QColor primary = ThemeStyle::color(theme_.colors.primary);
  greetingIcon_->setPixmap(appIconPixmap(dayPartIcon(part), primary, compact_ ? 18 : 22));
  greeting_->setText(greetings_[static_cast<size_t>(part)]);
  subtitle_->setText(catalogueText(greetingSubtitle(part)));
  const std::shared_ptr<const OrgDateFormatters> dates = container_.read(orgDateFormattersProvider);
  date_->setText(QString::fromStdString(dates->formatDate(now_, kGreetingDatePattern)));
  chip_->setText(catalogueText(calendarChipText(dates->dateType())));
  // The large picture is hidden in the compact layout, so drawing it is skipped; the switch back
  // to the wide layout calls refresh again, which fills it.
  if (!compact_) {
    picture_->setPixmap(appIconPixmap(dayPartIcon(part), ThemeStyle::color(withOpacity(theme_.colors.primary, 0.25)), 72));
  }

  const std::optional<Organization>* organization = container_.read(organizationProvider).valueOrNull();
  // Folds the two kinds of absence into one null pointer. It points into the provider's state, so
  // it is used within this call and not stored.
  const Organization* org = organization != nullptr && organization->has_value() ? &**organization : nullptr;
  name_->setVisible(org != nullptr);
  if (org != nullptr) name_->setText(QString::fromStdString(org->name));
  QPixmap own;
  // With the 8 pixel margins set below, an own logo takes 40 + 16 = 56 or 48 + 16 = 64 pixels, the
  // same as the divider's height in each layout.
  const int logoSize = compact_ ? 40 : 48;
  if (org != nullptr && org->logoPath && QFileInfo::exists(QString::fromStdString(*org->logoPath))) {
    own = roundedLogo(QString::fromStdString(*org->logoPath), logoSize);
  }
  // Decided by the picture actually read, not by the path, so a file that exists but cannot be
  // decoded counts as no logo.
  ownLogo_ = !own.isNull();
  if (ownLogo_) {
    logo_->setPixmap(own);
    // The same label serves both cases, so each branch sets pixmap, margins and style sheet.
    // Leaving one out would keep the look of the earlier state when a logo is added or removed.
    logo_->setContentsMargins(8, 8, 8, 8);
    setWidgetStyleSheet(logo_, QStringLiteral("background: %1; border-radius: 12px;")
                                   .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.primaryContainer, 0.5))));
  } else {
    const int fallback = compact_ ? 48 : 56;
    logo_->setPixmap(appIconPixmap(QStringLiteral("building-2"), primary, fallback));
    logo_->setContentsMargins(0, 0, 0, 0);
    setWidgetStyleSheet(logo_, {});
  }
}

void UserGreet::applySizes() {
  const QColor secondary = ThemeStyle::color(withOpacity(theme_.colors.secondary, 0.8));
  TextStyle greetingStyle = compact_ ? theme_.textTheme.titleLarge : theme_.textTheme.headlineSmall;
  applyKitText(greeting_, greetingStyle, 700, theme_.colors.onSurface);
  TextStyle small = theme_.textTheme.bodySmall;
  applyKitText(subtitle_, small, std::nullopt, theme_.colors.secondary);
  // The italic is added to the font the label has by now, so this has to follow applyKitText and
  // be repeated each time the sizes are applied.
  QFont italic = subtitle_->font();
  italic.setItalic(true);
  subtitle_->setFont(italic);
  subtitle_->setVisible(!compact_);
  TextStyle dateStyle = theme_.textTheme.bodySmall;
  dateStyle.size = compact_ ? 12 : 13;
  applyKitText(date_, dateStyle, std::nullopt, withOpacity(theme_.colors.secondary, 0.8));
  calendarIcon_->setPixmap(appIconPixmap(QStringLiteral("calendar"), secondary, compact_ ? 12 : 14));
  name_->setMaximumWidth(compact_ ? 100 : 140);
  line_->setFixedHeight(compact_ ? 56 : 64);
  picture_->setVisible(!compact_);
}

void UserGreet::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The 40 are the row's left and right margins of 20 each, so the test sees the width left for
  // the content: a card 640 wide is judged by 600.
  const bool compact = isCompactGreeting(width() - 40);
  // Work is done only when the limit is crossed; otherwise each step of a window drag would read
  // the logo file and redraw the icons again.
  if (compact != compact_) {
    compact_ = compact;
    applySizes();
    refresh();
  }
}

bool UserGreet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == block_ && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press that is dragged off the block and released outside changes nothing.
    if (mouse->button() == Qt::LeftButton && block_->rect().contains(mouse->position().toPoint())) switchCalendar();
    // Releases of the other buttons are consumed too, so they do not travel on to the card.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void UserGreet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // Half a pixel inwards, so that the 1 pixel pen, which is centred on the path, stays inside the
  // widget and is not cut at the edges.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QuellCard::kCornerRadius, QuellCard::kCornerRadius);
  painter.fillPath(card, ThemeStyle::color(theme_.colors.surface));
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, ThemeStyle::color(withOpacity(theme_.colors.primary, 0.08)));
  gradient.setColorAt(0.5, ThemeStyle::color(withOpacity(theme_.colors.primary, 0.02)));
  gradient.setColorAt(1, ThemeStyle::color(withOpacity(theme_.colors.surface, 0.01)));
  // The gradient is nearly transparent, so it needs the opaque surface painted beneath it first.
  painter.fillPath(card, gradient);
  painter.setPen(QPen(ThemeStyle::color(theme_.divider), 1));
  painter.drawPath(card);
}

}  // namespace quellix::app
