#include "app/kit/quell_section_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/kit_text.h"
#include "app/kit/section_header_style.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QuellSectionHeader::QuellSectionHeader(const ThemeData& theme, const QString& title, Options options,
                                       QWidget* parent)
    : QWidget(parent) {
  const bool hasIcon = !options.icon.isNull();
  const SectionHeaderStyle style = SectionHeaderStyle::resolve(theme, options.colour, hasIcon, options.compact);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(style.marginLeft, style.marginTop, 0, style.marginBottom);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  if (hasIcon) {
    auto* icon = new QLabel;
    icon->setPixmap(options.icon.pixmap(20, 20));
    icon->setFixedSize(20, 20);
    row->addWidget(icon);
  }
  title_ = new QLabel(style.capitals ? title.toUpper() : title);
  title_->setTextFormat(Qt::PlainText);
  applyKitText(title_, style.text, style.bold ? 700 : 600, style.colour);
  if (style.letterSpacing > 0) {
    QFont font = title_->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    title_->setFont(font);
  }
  row->addWidget(title_, 1);
  if (options.trailingAction) row->addWidget(options.trailingAction);
  column->addLayout(row);
  if (options.divider) {
    divider_ = new QWidget;
    divider_->setFixedHeight(1);
    divider_->setAttribute(Qt::WA_StyledBackground, true);
    setWidgetStyleSheet(divider_,
                        QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(style.colour, 0.5))));
    column->addWidget(divider_);
  }
}

}  // namespace quellix::app
