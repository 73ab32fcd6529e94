/*
 * Asks for one member's PIN and reports the accepted member to whoever opened the prompt. The form
 * does the checking: unlock() hands it the typed text, then either keeps the returned member and
 * closes with true, or shows the form's error and stays open. The closing answer is a mere yes, so
 * the callback made in showPinModal fetches the member from the dialog itself.
 */
#include "app/security/pin_modal_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog.h"
#include "app/security/pin_dialog_error_slot.h"
#include "app/security/pin_dialog_identity_header.h"
#include "app/security/pin_dialog_opening.h"
#include "app/security/pin_dialog_primary_badge.h"
#include "app/security/pin_dialog_shell.h"
#include "app/security/pin_entry_field.h"
#include "core/identity/team_member_service.h"
#include "core/state/provider_container.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix::app {

namespace {

// The member's role, in the fixed colours of the team PIN prompt.
QLabel* teamRoleBadge(const SwitcherProfile& profile) {
  // The type is tested before the role, so an owner gets this badge whatever role the profile
  // carries. What is neither owner nor admin falls through to Member.
  if (profile.type == ProfileType::owner) return pinDialogBadge(QStringLiteral("Owner"), 0xFF10B981);
  if (profile.role == TeamMemberRole::admin) return pinDialogBadge(QStringLiteral("Admin"), 0xFF3B82F6);
  return pinDialogBadge(QStringLiteral("Member"), 0xFF6B7280);
}

}  // namespace

// form_ is built from *team_, so team_ has to stay declared before it in the class. The shared
// pointer keeps the service alive as long as the dialog.
PinModalDialog::PinModalDialog(const ScreenContext& context, SwitcherProfile member, QWidget* parent)
    : QFrame(parent),
      team_(context.container->read(teamMemberServiceProvider)),
      form_(std::move(member), *team_, *context.l10n) {
  setObjectName(QStringLiteral("pinModalDialog"));
  const ThemeData& theme = *context.theme;
  // Read back from the form, because `member` was moved into it above.
  const SwitcherProfile& profile = form_.profile();
  const QString name = QString::fromStdString(profile.name);
  auto* header = new PinDialogIdentityHeader(
      theme, {.avatarName = QString::fromStdString(profile.avatarPath.value_or("")),
              .photoUrl = QString::fromStdString(profile.avatarUrl.value_or("")),
              .initialSource = name,
              .icon = {},
              .name = name,
              .badge = teamRoleBadge(profile)});
  auto* spacer = new QWidget;
  spacer->setFixedHeight(24);
  // The form supplies both hint and length limit; a limit of 0 would leave the length open. The
  // eye button is on by default.
  pin_ = makePinEntryField(theme, {.label = QStringLiteral("Enter PIN"),
                                   .hint = QString::fromStdString(form_.hint()),
                                   .maxDigits = form_.maxDigits()});
  error_ = new PinDialogErrorSlot(theme, Qt::AlignHCenter);
  auto* gap = new QWidget;
  gap->setFixedHeight(24);
  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"),
                                  {.onPressed = [this] { QuellDialog::close(this); }, .type = ButtonType::secondary});
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* primary = new CustomButton(theme, QStringLiteral("Unlock"), {.onPressed = [this] { unlock(); }});
  primary->setObjectName(QStringLiteral("unlockButton"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PinDialogShell(theme, {header, spacer, pin_, error_, gap, pinDialogButtonRow(cancel, primary)}));
}

void PinModalDialog::unlock() {
  if (std::optional<TeamMember> member = form_.submit(pin_->text().toStdString())) {
    // Must be stored before closing, since the close callback reads it through acceptedMember().
    accepted_ = std::move(member);
    QuellDialog::close(this, QVariant(true));
    return;
  }
  // Sets the slot on each failed try, so an earlier message is replaced, or cleared when the form
  // has no error.
  error_->setMessage(form_.error() ? std::optional<QString>(QString::fromStdString(*form_.error())) : std::nullopt);
}

QuellDialogOverlay* showPinModal(QWidget* host, const ScreenContext& context, SwitcherProfile member,
                                 std::function<void(std::optional<TeamMember>)> done) {
  auto* dialog = new PinModalDialog(context, std::move(member));
  // Becomes null if the dialog is destroyed, which lets the callback below notice that instead of
  // reading a deleted object.
  QPointer<PinModalDialog> watched(dialog);
  // The overlay reports before the dialog is deleted, so the member is read from it then.
  return openPinDialog(host, dialog, false, [watched, done = std::move(done)](std::optional<QVariant> answer) {
    if (!done) return;
    // A missing answer, a false one and a dialog that is already gone are all reported as no
    // member.
    if (answeredTrue(answer) && watched) {
      done(watched->acceptedMember());
    } else {
      done(std::nullopt);
    }
  });
}

}  // namespace quellix::app
