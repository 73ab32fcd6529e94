/*
 * Builds a centred placeholder of an optional badge, a title and a message, sized by the variant.
 * The parts go into a column at most 480 px wide. The card variant wraps that column in a card of
 * fixed height inside a scroll area, while the others place it straight into the widget. The badge
 * and card pointers stay null when their part is not built, so callers of those accessors have to
 * check.
 */
#include "app/kit/quell_empty_state.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

// SourceIn keeps the alpha of the picture and replaces its colour, so a drawing of any colours
// comes out as a one-coloured silhouette. Painting works on a copy; the source is untouched.
QPixmap tintedPixmap(const QPixmap& source, const QColor& colour) {
  QPixmap result = source;
  QPainter painter(&result);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(result.rect(), colour);
  return result;
}

}  // namespace

QuellEmptyState::QuellEmptyState(const ThemeData& theme, const QString& title, const QString& message,
                                 Options options, QWidget* parent)
    : QWidget(parent) {
  const bool compact = options.variant == Variant::compact;
  const bool card = options.variant == Variant::card;
  const int contentSize = compact ? 24 : 48;

  // Widgets here are created without a parent and adopted by the layout that adds them.
  auto* column = new QWidget;
  column->setMaximumWidth(480);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);

  const bool hasImage = !options.imageAssetPath.isEmpty();
  if (hasImage || !options.icon.isNull()) {
    const QColor primary = ThemeStyle::color(theme.colors.primary);
    // Only an image is tinted; an icon keeps its own colours. The aspect ratio is kept, so a 100 x
    // 50 image becomes 48 x 24 in the 48 px size.
    const QPixmap picture = hasImage ? tintedPixmap(QPixmap(options.imageAssetPath).scaled(
                                                  contentSize, contentSize, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                              primary)
                                     : options.icon.pixmap(contentSize, contentSize);
    badge_ = new QLabel;
    badge_->setObjectName(QStringLiteral("emptyStateBadge"));
    badge_->setPixmap(picture);
    badge_->setAlignment(Qt::AlignCenter);
    // Half the side as corner radius makes the square badge a circle: content of 24 gives 48 with
    // radius 24, content of 48 gives 96 with radius 48.
    const int diameter = contentSize * 2;
    badge_->setFixedSize(diameter, diameter);
    // A container colour of 0 counts as not set, and the primary colour stands in.
    const Argb fill = theme.colors.primaryContainer != 0 ? theme.colors.primaryContainer : theme.colors.primary;
    setWidgetStyleSheet(badge_, QStringLiteral("background: %1; border-radius: %2px;")
                                    .arg(ThemeStyle::cssColor(withOpacity(fill, 0.3)))
                                    .arg(diameter / 2));
    layout->addWidget(badge_, 0, Qt::AlignHCenter);
    layout->addSpacing(card ? 32 : 16);
  }

  title_ = new WrappingLabel(title);
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignCenter);
  applyKitText(title_, compact ? theme.textTheme.titleSmall : theme.textTheme.titleMedium, 600,
               theme.colors.onSurface);
  layout->addWidget(title_);
  layout->addSpacing(card ? 12 : 8);
  message_ = new WrappingLabel(message);
  message_->setTextFormat(Qt::PlainText);
  message_->setAlignment(Qt::AlignCenter);
  applyKitText(message_, card ? theme.textTheme.bodyMedium : theme.textTheme.bodySmall, std::nullopt,
               withOpacity(theme.colors.onSurface, 0.6));
  layout->addWidget(message_);
  layout->addStretch(1);

  auto* outer = new QVBoxLayout(this);
  if (card) {
    QuellCard::Options cardOptions;
    cardOptions.padding = {24, 24, 24, 24};
    cardOptions.colour = theme.colors.surface;
    cardOptions.border = QuellCard::Border{1, withOpacity(theme.colors.outline.value_or(theme.divider), 0.2)};
    // The column stops growing at 480 px, so this filler takes the full width of the card and
    // keeps the column in its middle.
    auto* centring = new QWidget;
    auto* centringLayout = new QHBoxLayout(centring);
    centringLayout->setContentsMargins(0, 0, 0, 0);
    centringLayout->addWidget(column);
    auto* cardWidget = new QuellCard(theme, centring, cardOptions);
    // The fixed height gives the column's two stretches room to share, and makes a low window
    // scroll rather than squash the card.
    cardWidget->setFixedHeight(420);
    card_ = cardWidget;

    auto* scrolled = new QWidget;
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(12, 8, 12, 8);
    scrolledLayout->addWidget(cardWidget);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setWidgetStyleSheet(scroll,
                        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The contents have their layout by now, as setWidget() requires.
    scroll->setWidget(scrolled);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
  } else {
    outer->setContentsMargins(24, 24, 24, 24);
    // The alignment keeps the column at its preferred size instead of stretching it over the
    // widget.
    outer->addWidget(column, 0, Qt::AlignCenter);
  }
}

}  // namespace quellix::app
