/*
 * Shows the team as one of four stacked pages (loading, error, empty, list) and runs the dialogs
 * that add, edit or delete a member. Data flows one way: teamMemberListProvider notifies,
 * showMembers reads its value, fills the model and picks the page. The dialog flows never touch
 * the model themselves, so a changed list has to arrive through the provider. Their steps are
 * chained callbacks that can run after the page is gone, so each one holds a QPointer and checks
 * it before use.
 */
#include "app/team/team_settings_screen.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/team/add_team_member_dialog.h"
#include "app/team/team_member_delegate.h"
#include "app/team/team_member_list_model.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/team/team_delete_gate.h"
#include "core/state/provider_container.h"
#include "core/storage/local_user_profile_store.h"
#include "core/storage/profile_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix::app {

// The order matters: the pages and the model come first, then the add button above them, and the
// provider listener last, because showMembers uses all the pages.
TeamSettingsScreen::TeamSettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("teamSettingsScreen"));
  const ThemeData& theme = *context.theme;
  const AppLocalizations& l10n = *context.l10n;
  auto* column = new QVBoxLayout(this);
  // The same room above the first card as the other settings pages leave.
  column->setContentsMargins(0, 16, 0, 0);
  states_ = new QStackedWidget;
  column->addWidget(states_);

  loading_ = new QuellLoadingState(theme);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("teamListError"));
  // Plain text, so that markup characters inside a failure message are shown as they are and not
  // interpreted.
  static_cast<QLabel*>(error_)->setTextFormat(Qt::PlainText);
  static_cast<QLabel*>(error_)->setAlignment(Qt::AlignCenter);
  static_cast<QLabel*>(error_)->setWordWrap(true);
  empty_ = new QuellEmptyState(theme, qtText(l10n.noTeamMembersYet()), qtText(l10n.addTeamMembersMessage()),
                               {.icon = appIcon(QStringLiteral("users"), ThemeStyle::color(theme.colors.primary))});

  model_ = new TeamMemberListModel(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("teamMemberList"));
  list_->setModel(model_);
  list_->setMouseTracking(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWidgetStyleSheet(
      list_,
      QStringLiteral(
          "QListView { background: transparent; border: none; } QListView::item { border-bottom: 1px solid %1; }")
          .arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.5))));
  // A QAbstractItemView does not take ownership of its delegate, so list_ is passed as the parent
  // to have it deleted with the view. The callback receives the member and sends it to the
  // matching dialog flow.
  list_->setItemDelegate(new TeamMemberDelegate(
      theme, l10n, context.container->read(localStorageServiceProvider)->clock(),
      [this](const TeamMember& member, TeamMemberDelegate::Action action) {
        if (action == TeamMemberDelegate::Action::edit) {
          showMemberDialog(member);
        } else {
          confirmDelete(member);
        }
      },
      list_));
  listPage_ = new QWidget;
  auto* listColumn = new QVBoxLayout(listPage_);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->addWidget(new QuellCard(
      theme, list_,
      {.padding = QMargins(0, 0, 0, 0), .border = QuellCard::Border{1, withOpacity(theme.divider, 0.1)}}));

  states_->addWidget(loading_);
  states_->addWidget(error_);
  states_->addWidget(empty_);
  states_->addWidget(listPage_);

  // A child of the page but not in its layout, so it floats over the stack. placeAddButton gives
  // it its geometry, and raise() keeps it above the pages.
  add_ = new CustomButton(theme, qtText(l10n.addMember()),
                          {.onPressed = [this] { showMemberDialog(std::nullopt); },
                           .icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.onPrimary))},
                          this);
  add_->setObjectName(QStringLiteral("addMemberButton"));
  add_->raise();

  // The listener only signals a change and showMembers reads the value afresh. The direct call
  // after it shows the current state at once, without waiting for a first change.
  members_ = context.container->listen(teamMemberListProvider, [this](const auto&) { showMembers(); });
  showMembers();
}

const std::vector<TeamMember>& TeamSettingsScreen::members() const { return model_->members(); }

// Told from the page now on top, so it matches what the user sees and needs no separate state
// variable.
QString TeamSettingsScreen::shownState() const {
  QWidget* shown = states_->currentWidget();
  if (shown == loading_) return QStringLiteral("loading");
  if (shown == error_) return QStringLiteral("error");
  if (shown == empty_) return QStringLiteral("empty");
  return QStringLiteral("list");
}

// An error is tested first and wins even if a value is present. It leaves the model alone, so
// members() still returns the rows of the last successful read. No error and no value means the
// read is still running.
void TeamSettingsScreen::showMembers() {
  const auto& value = context_.container->read(teamMemberListProvider);
  if (value.hasError()) {
    static_cast<QLabel*>(error_)->setText(qtText(context_.l10n->error()) + QStringLiteral(": ") +
                                          QString::fromStdString(shownReadFailureText(value.error(), *context_.l10n)));
    states_->setCurrentWidget(error_);
    return;
  }
  const std::vector<TeamMember>* members = value.valueOrNull();
  if (!members) {
    states_->setCurrentWidget(loading_);
    return;
  }
  // The model is filled even with an empty list, so old rows do not remain behind the empty page.
  model_->setMembers(*members);
  states_->setCurrentWidget(members->empty() ? empty_ : listPage_);
}

void TeamSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages the button, so it has to be moved on each resize.
  placeAddButton();
}

void TeamSettingsScreen::placeAddButton() {
  const QSize size = add_->sizeHint();
  // Keeps 16 px to the right and bottom edges. On a page of 800 by 600, a button of 140 by 40
  // lands at (644, 544).
  add_->setGeometry(width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
  add_->raise();
}

// The PIN check comes before the dialog is opened, for adding and editing alike. If the check
// itself throws, the flow ends with a toast and does not treat the PIN as unset.
void TeamSettingsScreen::showMemberDialog(const std::optional<TeamMember>& existing) {
  const AppLocalizations& l10n = *context_.l10n;
  bool pinSet = false;
  try {
    pinSet = context_.container->read(securityControllerProvider)->isPinEnabled();
  } catch (const std::exception& e) {
    showAppToast(this, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), {.type = ToastType::error});
    return;
  }
  QPointer<TeamSettingsScreen> self(this);
  if (!pinSet) {
    QuellDialog::confirmation(this, qtText(l10n.securityRequirement()), qtText(l10n.securityRequirementMessage()),
                              qtText(l10n.goToSettings()), {.cancelText = qtText(l10n.cancel())},
                              [self](std::optional<bool> go) {
                                // The answer is optional: comparing with true rejects both an
                                // explicit no and a dialog closed without an answer.
                                if (self && go == true) self->context_.router->go("/settings/security");
                              });
    return;
  }
  // Copied into a bool because the callback runs later, when the reference `existing` may no
  // longer be valid. It chooses between the added and updated messages.
  const bool adding = !existing.has_value();
  AddTeamMemberDialog::open(this, context_, existing, [self, adding](std::optional<TeamMember> saved) {
    // An empty result means the dialog was closed without saving, so no toast appears.
    if (!self || !saved) return;
    const AppLocalizations& texts = *self->context_.l10n;
    showAppToast(self, qtText(adding ? texts.teamMemberAddedSuccess() : texts.teamMemberUpdatedSuccess()),
                 {.type = ToastType::success});
  });
}

// Deletion passes three stages in order: the confirmation, the gate that names the owner or
// refuses, and that owner's PIN. Stopping at any of them leaves the member as it was.
void TeamSettingsScreen::confirmDelete(const TeamMember& member) {
  const AppLocalizations& l10n = *context_.l10n;
  QPointer<TeamSettingsScreen> self(this);
  QuellDialog::confirmation(
      this, qtText(l10n.deleteTeamMember()), QString::fromStdString(l10n.deleteTeamMemberConfirm(member.name)),
      qtText(l10n.delete_()), {.cancelText = qtText(l10n.cancel()), .isDestructive = true},
      [self, member](std::optional<bool> confirmed) {
        if (!self || confirmed != true) return;
        ProviderContainer& container = *self->context_.container;
        const AppLocalizations& texts = *self->context_.l10n;
        const LocalUserProfileStore profiles(container.read(localStorageServiceProvider));
        // Evaluated after the confirmation, so it uses the sign-in state of that moment. Without
        // an owner there is nobody whose PIN could be asked for, and the gate's refusal text is
        // shown.
        const TeamDeleteGate gate = teamDeleteGate(*container.read(authServiceProvider), profiles, texts);
        if (!gate.owner) {
          showAppToast(self, QString::fromStdString(gate.refusal), {.type = ToastType::error});
          return;
        }
        AdminPinUnlockDialog::open(self, self->context_, *gate.owner, [self, member](bool unlocked) {
          if (!self || !unlocked) return;
          try {
            // Only the id is used, and the service is read again at this point. A throw skips the
            // success toast below.
            self->context_.container->read(teamMemberServiceProvider)->deleteTeamMember(member.id);
          } catch (const std::exception& e) {
            showAppToast(self, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), {.type = ToastType::error});
            return;
          }
          showAppToast(self, qtText(self->context_.l10n->teamMemberDeletedSuccess()), {.type = ToastType::success});
        });
      });
}

}  // namespace quellix::app
