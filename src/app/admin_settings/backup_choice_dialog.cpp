#include "app/admin_settings/backup_choice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/eliding_label.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

BackupChoiceDialog::BackupChoiceDialog(const ThemeData& theme, const std::vector<BackupChoiceRow>& rows,
                                       QWidget* parent)
    : QuellBaseDialog(QStringLiteral("Select Backup Version"), new QWidget, {}, theme, parent) {
  QWidget* content = scrollArea()->widget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  for (size_t i = 0; i < rows.size(); ++i) {
    const BackupChoiceRow& row = rows[i];
    auto* option = new TapArea([this, i] { choose(i); });
    option->setObjectName(QStringLiteral("backupChoiceOption"));
    setWidgetStyleSheet(
        option,
        QStringLiteral("#backupChoiceOption { border-radius: 8px; } #backupChoiceOption:hover { background: %1; }")
            .arg(ThemeStyle::cssColor(theme.colors.surfaceContainer)));
    auto* line = new QHBoxLayout(option);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    auto* mark = new QLabel;
    const QColor tint = row.isLatest ? ThemeStyle::color(theme.customColors.success)
                                     : ThemeStyle::color(theme.colors.onSurfaceVariant);
    mark->setPixmap(appIconPixmap(row.isLatest ? QStringLiteral("cloud") : QStringLiteral("history"), tint, 22));
    line->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidingLabel(AdminSettingsParts::text(row.title));
    title->setObjectName(QStringLiteral("backupChoiceTitle"));
    QFont bold = ThemeStyle::font(theme.textTheme.bodyLarge);
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    setWidgetStyleSheet(title,
                        QStringLiteral("color: %1;")
                            .arg(ThemeStyle::cssColor(row.isLatest ? theme.colors.primary : theme.colors.onSurface)));
    auto* subtitle = new ElidingLabel(AdminSettingsParts::text(row.subtitle));
    subtitle->setObjectName(QStringLiteral("backupChoiceSubtitle"));
    subtitle->setFont(ThemeStyle::font(theme.textTheme.bodySmall));
    setWidgetStyleSheet(subtitle,
                        QStringLiteral("color: %1;").arg(ThemeStyle::cssColor(theme.colors.onSurfaceVariant)));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    column->addWidget(option);
    options_.push_back(option);
  }
}

void BackupChoiceDialog::choose(size_t index) { QuellDialog::close(this, QVariant(static_cast<qulonglong>(index))); }

QuellDialogOverlay* BackupChoiceDialog::open(QWidget* context, const ThemeData& theme,
                                             const std::vector<BackupChoiceRow>& rows,
                                             std::function<void(std::optional<size_t>)> done) {
  auto* dialog = new BackupChoiceDialog(theme, rows);
  return QuellDialog::custom(context, dialog, [done = std::move(done)](std::optional<QVariant> answer) {
    if (!done) return;
    if (!answer) return done(std::nullopt);
    done(static_cast<size_t>(answer->toULongLong()));
  });
}

}  // namespace quellix::app
