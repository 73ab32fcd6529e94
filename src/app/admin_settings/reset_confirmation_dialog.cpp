/*
 * Builds the last question before an organization reset and reports one yes or no to its caller.
 * The constructor lays out the name field, the checkbox and two buttons, and a change to either
 * input runs refresh, which enables the reset button only while canReset holds. A button press
 * closes the dialog with a true or false QVariant, which open turns into a bool for the done
 * callback. Nothing is deleted here; the caller acts on the answer.
 */
#include "app/admin_settings/reset_confirmation_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/admin_settings/admin_settings_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/admin_settings/reset_window.h"

namespace quellix::app {

ResetConfirmationDialog::ResetConfirmationDialog(const ThemeData& theme, const QString& organizationName,
                                                 QWidget* parent)
    : QFrame(parent), organizationName_(organizationName) {
  setObjectName(QStringLiteral("resetConfirmationDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#resetConfirmationDialog { background: %1; border-radius: 12px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(14);

  auto* titleRow = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(theme.colors.error), 24));
  titleRow->addWidget(mark);
  titleRow->addWidget(AdminSettingsParts::label(theme, QStringLiteral("Confirm Reset"), theme.textTheme.titleLarge, 700,
                                                theme.colors.error),
                      1);
  column->addLayout(titleRow);
  column->addWidget(AdminSettingsParts::label(
      theme,
      QStringLiteral("This will permanently delete all transactional data. Type your organization name exactly to confirm:"),
      theme.textTheme.bodyMedium, 400, theme.colors.onSurface, true));

  QLabel* shownName = AdminSettingsParts::label(theme, organizationName, theme.textTheme.bodyLarge, 700,
                                                theme.colors.onSurface, true);
  QFont mono = shownName->font();
  mono.setFamily(QStringLiteral("monospace"));
  // The hint lets Qt choose another fixed-width font where no family called "monospace" exists.
  mono.setStyleHint(QFont::Monospace);
  shownName->setFont(mono);
  shownName->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(shownName, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 8px 12px;")
                                     .arg(ThemeStyle::cssColor(theme.colors.onSurface),
                                          ThemeStyle::cssColor(theme.colors.surfaceContainer)));
  column->addWidget(shownName);

  column->addWidget(AdminSettingsParts::label(theme, QStringLiteral("Organization name"), theme.textTheme.labelLarge, 600,
                                              theme.colors.onSurfaceVariant));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("resetNameInput"));
  name_->setPlaceholderText(QStringLiteral("Type \"") + organizationName + QStringLiteral("\""));
  column->addWidget(name_);

  acknowledged_ = new QCheckBox;
  setWidgetStyleSheet(acknowledged_,
                      QStringLiteral("QCheckBox::indicator:checked { background: %1; border-radius: 3px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.error)));
  // A press on the words toggles the box through the TapArea, while a press on the box itself is
  // handled by QCheckBox.
  auto* ackRow = new TapArea([this] { acknowledged_->toggle(); });
  auto* ackLine = new QHBoxLayout(ackRow);
  ackLine->setContentsMargins(0, 0, 0, 0);
  ackLine->addWidget(acknowledged_);
  QLabel* ackText = AdminSettingsParts::label(
      theme, QStringLiteral("I understand this action is permanent and cannot be undone."), theme.textTheme.bodyMedium,
      400, theme.colors.onSurface, true);
  ackText->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  ackLine->addWidget(ackText, 1);
  column->addWidget(ackRow);

  cancel_ = new CustomButton(theme, QStringLiteral("Cancel"),
                             {.onPressed = [this] { QuellDialog::close(this, QVariant(false)); }, .type = ButtonType::text});
  reset_ = new CustomButton(theme, QStringLiteral("Reset Organization"),
                            {.onPressed = [this] {
                               // Tested again at press time, so an answer of true needs both
                               // conditions and does not rest on the enabled state alone.
                               if (canReset()) QuellDialog::close(this, QVariant(true));
                             },
                             .backgroundColor = theme.colors.error,
                             .foregroundColor = theme.colors.onError});
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(cancel_);
  actions->addWidget(reset_);
  column->addLayout(actions);

  // Connected once both buttons exist, because refresh uses reset_. The direct call below sets the
  // starting state: the box is unchecked, so the reset button begins disabled.
  connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(acknowledged_, &QCheckBox::toggled, this, [this] { refresh(); });
  refresh();
}

bool ResetConfirmationDialog::canReset() const {
  // The tick is tested first, so the names are compared only once the box is checked. toStdString
  // gives UTF-8, so names outside ASCII reach the comparison intact.
  return acknowledged_->isChecked() &&
         resetConfirmationMatches(name_->text().toStdString(), organizationName_.toStdString());
}

void ResetConfirmationDialog::refresh() { reset_->setEnabled(canReset()); }

void ResetConfirmationDialog::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Set on show because open creates the dialog without a parent, when window() would be the
  // dialog itself. A 400 px window gives 352, an 800 px one is held at 460 and a 320 px one is
  // raised to 300.
  if (QWidget* window = this->window()) setFixedWidth(std::clamp(window->width() - 48, 300, 460));
  name_->setFocus();
}

QuellDialogOverlay* ResetConfirmationDialog::open(QWidget* context, const ThemeData& theme,
                                                  const QString& organizationName,
                                                  std::function<void(bool)> done) {
  auto* dialog = new ResetConfirmationDialog(theme, organizationName);
  // An empty answer and QVariant(false) both reach done as false, so only the reset button's true
  // counts as consent.
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, [done = std::move(done)](std::optional<QVariant> answer) {
    if (done) done(answer && answer->toBool());
  });
  if (overlay) overlay->setDismissible(false);
  return overlay;
}

}  // namespace quellix::app
