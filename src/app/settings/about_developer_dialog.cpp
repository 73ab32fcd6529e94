/*
 * Fills a base dialog with a centred column of logo, names, contact rows and a button that opens
 * the licence texts. The base is constructed first with an empty content widget and the Close
 * button; the constructor body then adds the rows to the scroll area's widget and sizes the area
 * to fit them. The licence text is put together on demand by licencesText(), from library notices
 * and files bundled as resources. A logo that cannot be drawn is replaced by an icon, and the
 * dialog remembers that it was.
 */
#include "app/kit/wrapping_label.h"
#include "app/settings/about_developer_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/settings/legal_text_dialog.h"
#include "app/settings/settings_container.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/settings/about_info.h"
#include "core/screens/settings/legal_texts.h"

namespace quellix::app {

namespace {

constexpr int kAboutLogoSize = 100;

// The picture cropped to fill the square, with 12-px corners; null when it cannot be drawn.
QPixmap aboutRoundedLogo(const QString& path) {
  // An SVG is rendered for the wanted size, other formats are loaded as they are and scaled below.
  // The suffix test is case-sensitive.
  QPixmap source = path.endsWith(QStringLiteral(".svg")) ? appSvgPixmap(path, kAboutLogoSize) : QPixmap(path);
  if (source.isNull()) return {};
  const qreal ratio = source.devicePixelRatio();
  const QSize side(kAboutLogoSize * ratio, kAboutLogoSize * ratio);
  // Expanding makes the shorter side fit and lets the longer one overflow. At a ratio of 1, a
  // 400x200 picture becomes 200x100 for the 100x100 square.
  source = source.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QPixmap rounded(side);
  // A new pixmap starts with undefined pixels; without this fill the corners outside the clip
  // would show them.
  rounded.fill(Qt::transparent);
  QPainter painter(&rounded);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(side)), 12 * ratio, 12 * ratio);
  painter.setClipPath(clip);
  // Centres the picture, so the overflow is cut evenly: a width of 200 gives x = (100 - 200) / 2 =
  // -50, which drops 50 px on each side.
  painter.drawPixmap((side.width() - source.width()) / 2, (side.height() - source.height()) / 2, source);
  // The painter must release the pixmap before the pixmap is changed and returned.
  painter.end();
  rounded.setDevicePixelRatio(ratio);
  return rounded;
}

QWidget* aboutContactRow(const ThemeData& theme, const QString& icon, const QString& text) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // This stretch and the equal one at the end keep icon and text together in the middle of the
  // row.
  layout->addStretch(1);
  auto* picture = new QLabel;
  picture->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.onSurfaceVariant), 20));
  layout->addWidget(picture);
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  TextStyle style = theme.textTheme.bodyMedium;
  style.size = 14;
  applyKitText(label, style, std::nullopt, theme.colors.onSurface);
  layout->addWidget(label);
  layout->addStretch(1);
  return row;
}

CustomButton* aboutCloseButton(const ThemeData& theme, const QString& label, QWidget* dialog) {
  auto* button = new CustomButton(theme, label, CustomButton::Options{[dialog] { QuellDialog::close(dialog); }});
  button->setObjectName(QStringLiteral("aboutClose"));
  return button;
}

// Returns an empty string for a file that cannot be opened as well as for an empty one;
// licencesText() treats both alike.
QString aboutResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

// The base class is not constructed yet when `this` goes to aboutCloseButton(). That is fine only
// because the button stores the pointer and uses it on a press, so nothing there may call into the
// dialog.
AboutDeveloperDialog::AboutDeveloperDialog(const ThemeData& theme, const AppLocalizations& l10n,
                                           const QString& logoPath, QWidget* parent)
    : QuellBaseDialog(catalogueText(l10n.aboutDeveloperTitle()), new QWidget,
                      {aboutCloseButton(theme, catalogueText(l10n.close()), this)}, theme, parent) {
  const AboutInfo about;
  // The rows are added only now because logo_, fallbackLogo_ and licences_ cannot be set until the
  // base is built.
  QWidget* content = scrollArea()->widget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("aboutLogo"));
  logo_->setFixedSize(kAboutLogoSize, kAboutLogoSize);
  logo_->setAlignment(Qt::AlignCenter);
  const QPixmap picture = aboutRoundedLogo(logoPath);
  fallbackLogo_ = picture.isNull();
  // The icon is drawn at 80 in the label of 100, and the centred alignment leaves 10 px around it.
  logo_->setPixmap(fallbackLogo_ ? appIconPixmap(QStringLiteral("building-2"), QColor(Qt::gray), 80) : picture);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addSpacing(24);

  auto* maker = new QLabel(catalogueText(about.makerName));
  maker->setTextFormat(Qt::PlainText);
  maker->setAlignment(Qt::AlignCenter);
  applyKitText(maker, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  column->addWidget(maker);
  column->addSpacing(8);

  auto* credit = new WrappingLabel(catalogueText(l10n.developedBy(std::string(about.developerName))));
  credit->setObjectName(QStringLiteral("aboutCredit"));
  credit->setTextFormat(Qt::PlainText);
  credit->setAlignment(Qt::AlignCenter);
  TextStyle creditStyle = theme.textTheme.bodyLarge;
  creditStyle.size = 16;
  applyKitText(credit, creditStyle, 500, theme.colors.onSurface);
  column->addWidget(credit);
  column->addSpacing(16);

  column->addWidget(SettingsContainer::divider(theme));
  column->addSpacing(16);

  column->addWidget(aboutContactRow(theme, QStringLiteral("mail"), catalogueText(about.contactEmail)));
  column->addSpacing(12);
  column->addWidget(aboutContactRow(theme, QStringLiteral("map-pin"), catalogueText(l10n.developerLocation())));
  column->addSpacing(16);

  // What the program ships of other people's work, and under which terms.
  const QString closeLabel = catalogueText(l10n.close());
  const QString licencesTitle = catalogueText(l10n.openSourceLicences());
  // The click comes long after the constructor has returned, when the `theme` and `l10n`
  // references may no longer be valid. The lambda therefore holds its own copies of the theme and
  // the two strings.
  const ThemeData shown = theme;
  const auto showLicences = [this, shown, closeLabel, licencesTitle] {
    LegalTextDialog::open(this, shown, licencesTitle, licencesText(), closeLabel);
  };
  licences_ = new CustomButton(theme, licencesTitle, CustomButton::Options{showLicences, false, ButtonType::text});
  licences_->setObjectName(QStringLiteral("aboutLicences"));
  column->addWidget(licences_, 0, Qt::AlignHCenter);
  column->addSpacing(8);
  // Must follow the last row: the size hint counts only what is already in the column. With this
  // minimum the content fits without scrolling as long as the dialog gets that height.
  scrollArea()->setMinimumHeight(content->sizeHint().height());
}

QString AboutDeveloperDialog::licencesText() {
  QString text = QString::fromStdString(libraryNoticesText());
  const struct {
    const char* heading;
    const char* path;
  } bundled[] = {{"Inter typeface (assets/fonts)", ":/fonts/LICENSE"}, {"Lucide icons (assets/icons)", ":/icons/LICENSE"}};
  for (const auto& licence : bundled) {
    const QString body = aboutResourceText(QString::fromLatin1(licence.path));
    // Skips the heading together with the missing text, so no title stands above nothing.
    if (body.isEmpty()) continue;
    // Both values go into one arg() call, which replaces them in a single pass. With chained
    // calls, a "%2" inside the first value would be taken for a placeholder.
    text += QStringLiteral("\n\n――――――――――\n%1\n\n%2").arg(QString::fromLatin1(licence.heading), body.trimmed());
  }
  return text;
}

QuellDialogOverlay* AboutDeveloperDialog::open(QWidget* context, const ThemeData& theme, const AppLocalizations& l10n) {
  return QuellDialog::custom(context, new AboutDeveloperDialog(theme, l10n), {});
}

}  // namespace quellix::app
