#include "app/kit/update_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/wrapping_label.h"
#include "app/platform/desktop_browser.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

constexpr Argb kBrandBlue = 0xFF5170FF;

QLabel* plainLabel(const QString& text) {
  // The version and the notes come from the update server: shown as text, never as markup.
  auto* label = new WrappingLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

UpdatePrompt::OpenUrl UpdateDialog::browserOpener() {
  return [](const std::string& url) {
    openUrlInBrowser(url);
    return true;
  };
}

UpdateDialog::UpdateDialog(const ThemeData& theme, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl, QWidget* parent)
    : QFrame(parent), prompt_(std::move(info)), openUrl_(openUrl ? std::move(openUrl) : browserOpener()) {
  setObjectName(QStringLiteral("updateDialog"));
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#updateDialog { background: %1; border-radius: 20px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  setFixedWidth(400);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  auto* badge = new QLabel;
  badge->setFixedSize(80, 80);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(appIconPixmap(QStringLiteral("download"), ThemeStyle::color(kBrandBlue), 48));
  setWidgetStyleSheet(badge, QStringLiteral("QLabel { background: %1; border-radius: 40px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(kBrandBlue, 0.10))));
  column->addWidget(badge, 0, Qt::AlignHCenter);

  title_ = plainLabel(QString::fromStdString(prompt_.title()));
  title_->setObjectName(QStringLiteral("updateTitle"));
  title_->setAlignment(Qt::AlignCenter);
  applyKitText(title_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  column->addWidget(title_);

  auto* text = plainLabel(QStringLiteral(
      "A new version of Quellix Ledger is ready! Keep your app updated for the best features and fixes."));
  text->setAlignment(Qt::AlignCenter);
  applyKitText(text, theme.textTheme.bodyMedium, std::nullopt, withOpacity(theme.colors.onSurface, 0.6));
  column->addWidget(text);

  if (prompt_.showsReleaseNotes()) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("updateNotes"));
    setWidgetStyleSheet(box, QStringLiteral("QFrame#updateNotes { border: 1px solid %1; border-radius: 12px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.5))));
    auto* notes = new QVBoxLayout(box);
    notes->setContentsMargins(12, 12, 12, 12);
    auto* heading = plainLabel(QStringLiteral("What's New:"));
    applyKitText(heading, theme.textTheme.bodyMedium, 700, theme.colors.onSurface);
    auto* body = plainLabel(QString::fromStdString(prompt_.info().releaseNotes));
    applyKitText(body, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
    notes->addWidget(heading);
    notes->addWidget(body);
    column->addWidget(box);
    notes_ = box;
  }

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  if (prompt_.canPostpone()) {
    CustomButton::Options later;
    later.type = ButtonType::secondary;
    later.onPressed = [this] { emit closeRequested(); };
    later_ = new CustomButton(theme, QStringLiteral("Later"), later);
    actions->addWidget(later_);
  }
  CustomButton::Options download;
  download.icon = appIcon(QStringLiteral("download"), ThemeStyle::color(theme.colors.onPrimary));
  download.onPressed = [this] { this->download(); };
  download_ = new CustomButton(theme, QStringLiteral("Download Update"), download);
  actions->addWidget(download_);
  column->addLayout(actions);
}

void UpdateDialog::download() {
  if (!prompt_.openDownload(openUrl_)) {
    showAppToast(this, QString::fromLatin1(UpdatePrompt::kCouldNotOpenMessage),
                 {.duration = std::chrono::seconds(UpdatePrompt::kCouldNotOpenSeconds)});
  }
  if (prompt_.closesAfterDownload()) emit closeRequested();
}

QuellDialogOverlay* UpdateDialog::open(QWidget* context, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl) {
  if (!context) return nullptr;
  const bool mandatory = info.isMandatory;
  auto* dialog = new UpdateDialog(AppToastHost::themeFor(context->window()), std::move(info), std::move(openUrl));
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, {});
  if (!overlay) {
    delete dialog;
    return nullptr;
  }
  overlay->setDismissible(!mandatory);
  connect(dialog, &UpdateDialog::closeRequested, overlay, [overlay] { overlay->finish(std::nullopt); });
  return overlay;
}

}  // namespace quellix::app
