#include "app/transactions/transaction_dialog_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

QString cssOf(const QColor& colour) { return colour.name(QColor::HexArgb); }

}  // namespace

QuellDialogOverlay* TransactionDialogParts::present(QWidget* context, QFrame* dialog, int width, int maxHeight,
                                                    QToolButton* close) {
  dialog->setFixedWidth(width);
  if (QWidget* window = context ? context->window() : nullptr) {
    dialog->setFixedWidth(std::min(width, window->width() - 48));
    dialog->setMaximumHeight(std::min(maxHeight, window->height() - 48));
  }
  dialog->adjustSize();
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, [](std::optional<QVariant>) {});
  if (overlay) QObject::connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  return overlay;
}

QVBoxLayout* TransactionDialogParts::frame(QFrame* dialog, const ThemeData& theme, int radius) {
  dialog->setObjectName(dialog->objectName().isEmpty() ? QStringLiteral("transactionDialog") : dialog->objectName());
  dialog->setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(dialog, QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                                  .arg(dialog->objectName(), ThemeStyle::cssColor(theme.colors.surface))
                                  .arg(radius));
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(12);
  return column;
}

TransactionDialogParts::Header TransactionDialogParts::header(const ThemeData& theme, const QColor& colour,
                                                              const QString& icon, const QString& title,
                                                              const QString& badge, const QString& detail,
                                                              int titlePixelSize) {
  Header header;
  header.widget = new QWidget;
  auto* row = new QHBoxLayout(header.widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  auto* avatar = new QLabel;
  avatar->setFixedSize(48, 48);
  avatar->setAlignment(Qt::AlignCenter);
  QColor fill = colour;
  fill.setAlphaF(0.12);
  setWidgetStyleSheet(avatar, QStringLiteral("background: %1; border-radius: 24px;").arg(cssOf(fill)));
  avatar->setPixmap(appIconPixmap(icon, colour, 24));
  row->addWidget(avatar, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* name = new ElidingLabel;
  name->setTextFormat(Qt::PlainText);
  name->setFullText(title);
  applyKitText(name, theme.textTheme.titleLarge, QFont::Bold, theme.colors.onSurface);
  QFont nameFont = name->font();
  nameFont.setPixelSize(titlePixelSize);
  name->setFont(nameFont);
  header.title = name;
  texts->addWidget(name);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setSpacing(8);
  header.badge = Parts::label(badge, theme.textTheme.labelSmall, QFont::Bold, theme.colors.onSurfaceVariant);
  setWidgetStyleSheet(header.badge, QStringLiteral("background: %1; border-radius: 4px; padding: 2px 6px;")
                                        .arg(cssOf(Parts::colour(theme.colors.onSurfaceVariant, 0.12))));
  badgeRow->addWidget(header.badge);
  header.detail = Parts::label(detail, theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant);
  badgeRow->addWidget(header.detail, 1);
  texts->addLayout(badgeRow);
  row->addLayout(texts, 1);

  header.close = new QToolButton;
  header.close->setObjectName(QStringLiteral("dialogClose"));
  header.close->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  header.close->setIconSize({20, 20});
  header.close->setAutoRaise(true);
  header.close->setCursor(Qt::PointingHandCursor);
  row->addWidget(header.close, 0, Qt::AlignTop);
  return header;
}

QWidget* TransactionDialogParts::valueLine(const ThemeData& theme, const QString& label, const QString& value,
                                           int labelWidth, int valuePixelSize, bool bold, const QColor& valueColour,
                                           bool alignValueRight) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(12);
  QLabel* caption = Parts::label(label, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurfaceVariant);
  caption->setFixedWidth(labelWidth);
  row->addWidget(caption);
  QLabel* shown = Parts::label(value, theme.textTheme.bodyLarge, bold ? QFont::Bold : QFont::Normal, theme.colors.onSurface);
  QFont font = shown->font();
  font.setPixelSize(valuePixelSize);
  shown->setFont(font);
  QPalette palette = shown->palette();
  palette.setColor(QPalette::WindowText, valueColour);
  shown->setPalette(palette);
  setWidgetStyleSheet(shown, QStringLiteral("color: %1;").arg(cssOf(valueColour)));
  shown->setWordWrap(true);
  shown->setAlignment((alignValueRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  row->addWidget(shown, 1);
  return line;
}

QFrame* TransactionDialogParts::divider(const ThemeData& theme, int thickness) {
  auto* line = new QFrame;
  line->setFixedHeight(thickness);
  setWidgetStyleSheet(line, QStringLiteral("background: %1; border: none;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

}  // namespace quellix::app
