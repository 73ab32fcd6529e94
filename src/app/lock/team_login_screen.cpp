/*
 * Signs in a team member by name and PIN. Everything on show comes from reload, which reads the
 * organisation and then its members and swaps in one of four pages: loading, failure, empty list
 * or form. It runs at construction and again when the organisation changes. The form object keeps
 * the chosen member and the text buffer keeps the typed digits, so both outlast a page swap, while
 * the field pointers belong to the form page last built. Signing in passes the form its service
 * and two callbacks, then acts on the outcome.
 */
#include "app/kit/wrapping_label.h"
#include "app/lock/team_login_screen.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/lock/lock_ui.h"
#include "app/theme/theme_data.h"
#include "core/identity/permission_providers.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix::app {

TeamLoginScreen::TeamLoginScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent), pinText_(new TextBuffer(this)) {
  states_ = new QStackedWidget;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(states_);
  // The reported value is ignored: reload reads the provider itself, so the first load and later
  // ones take the same path.
  organization_ = context.container->listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { reload(); }, false);
  reload();
}

// The callback calls reload on this screen, so it is cancelled before any member is destroyed.
TeamLoginScreen::~TeamLoginScreen() { organization_.cancel(); }

// Keeps exactly one page in the stack and takes ownership of it. Removing a page from the stack
// does not delete it, and deleteLater lets a handler of the old page that is still running finish
// first.
void TeamLoginScreen::showState(QWidget* page) {
  while (states_->count() > 0) {
    QWidget* old = states_->widget(0);
    states_->removeWidget(old);
    old->deleteLater();
  }
  states_->addWidget(page);
}

// Puts the window strip above a page's body, which takes all the remaining height.
QWidget* TeamLoginScreen::chrome(QWidget* body) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(windowStrip());
  layout->addWidget(body, 1);
  return page;
}

void TeamLoginScreen::reload() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::optional<Organization>> organization = container.read(organizationProvider);
  const std::optional<Organization>* known = organization.valueOrNull();
  // There are two ways to have no organisation: no value at all, which gives a null pointer, or a
  // value whose optional is empty. Both show the loading state, and the listener runs reload again
  // when that changes.
  if (!known || !known->has_value()) {
    // Until the organisation is known the loading state is the whole screen.
    showState(new QuellLoadingState(*context_.theme));
    return;
  }
  try {
    // If this throws, the assignment is not reached and members_ keeps its former list, while the
    // failure page takes the form's place.
    members_ = TeamLoginForm::choices(container.read(teamMemberServiceProvider)->getTeamMembers((*known)->orgId));
  } catch (const std::exception& error) {
    showState(chrome(failurePanel(error.what())));
    return;
  }
  if (form_.chosen) {
    // A member who left the list meanwhile can no longer be chosen.
    const auto still = std::find_if(members_.begin(), members_.end(),
                                    [&](const TeamMember& member) { return member.id == form_.chosen->id; });
    if (still == members_.end()) form_.chosen.reset();
  }
  showState(chrome(members_.empty() ? emptyPanel() : formPanel()));
}

QWidget* TeamLoginScreen::failurePanel(const std::string& error) {
  auto* label = new WrappingLabel(QStringLiteral("Error loading team members: ") + qtText(error));
  label->setObjectName(QStringLiteral("teamLoadError"));
  // The text includes an exception's message; left to detect the format, the label could take
  // angle brackets in it for markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  applyKitText(label, context_.theme->textTheme.bodyMedium, std::nullopt, context_.theme->colors.error);
  return label;
}

QWidget* TeamLoginScreen::emptyPanel() {
  const ThemeData& theme = *context_.theme;
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("noTeamMembers"));
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(12);
  layout->addWidget(iconLabel("users", theme.colors.outline.value_or(theme.colors.onSurfaceVariant)));
  layout->addWidget(textLine(QStringLiteral("No Team Members Found"), Line::title, 600));
  layout->addWidget(textLine(QStringLiteral("Contact your admin to create a team member account"), Line::body));
  auto* owner = textLink(QStringLiteral("Login as Admin/Owner"), [this] { go("/sign-in"); });
  owner->setObjectName(QStringLiteral("loginAsOwner"));
  layout->addWidget(owner, 0, Qt::AlignHCenter);
  return centredColumn(column, 400);
}

QWidget* TeamLoginScreen::formPanel() {
  const ThemeData& theme = *context_.theme;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(iconLabel("contact", theme.colors.primary));
  layout->addWidget(textLine(QStringLiteral("Team Member Login"), Line::heading, 700));
  auto* subtitle = new QLabel(QStringLiteral("Sign in with your PIN"));
  subtitle->setAlignment(Qt::AlignCenter);
  applyKitText(subtitle, theme.textTheme.bodyMedium, std::nullopt, withOpacity(theme.colors.onSurface, 0.6));
  layout->addWidget(subtitle);

  // The dropdown is made anew for each choice, so it sits in a holder that keeps its place in the
  // form.
  dropdownHolder_ = new QWidget;
  layout->addWidget(dropdownHolder_);
  memberError_ = new QLabel;
  memberError_->setObjectName(QStringLiteral("memberError"));
  memberError_->setTextFormat(Qt::PlainText);
  applyKitText(memberError_, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  memberError_->hide();
  layout->addWidget(memberError_);
  redrawDropdown();

  pin_ = lock_ui::pinField(theme, QStringLiteral("PIN"), QStringLiteral("Enter your PIN"), pinText_,
                           {lock_ui::digitsOnly(TeamLoginForm::kMaxPinDigits)},
                           [](const QString& text) -> std::optional<QString> {
                             const std::optional<std::string> error = TeamLoginForm::pinError(text.toStdString());
                             if (!error) return std::nullopt;
                             return qtText(*error);
                           });
  pin_->setObjectName(QStringLiteral("teamPin"));
  addRevealButton(pin_, form_.pinHidden);
  layout->addWidget(pin_);
  buttonHolder_ = new QWidget;
  layout->addWidget(buttonHolder_);
  redrawButton();
  layout->addWidget(dividerRow(QStringLiteral("Or")));
  auto* owner = textLink(QStringLiteral("Login as Admin/Owner"), [this] { go("/sign-in"); });
  owner->setObjectName(QStringLiteral("loginAsOwner"));
  layout->addWidget(owner, 0, Qt::AlignHCenter);
  return centredColumn(column, 400);
}

void TeamLoginScreen::redrawDropdown() {
  QStringList names;
  // -1 means that nobody is chosen. The names are listed in the order of members_, so the
  // dropdown's index is also an index into members_: with ids 7, 9 and 12 and 9 chosen, current is
  // 1, and picking the last row reports 2.
  int current = -1;
  for (size_t i = 0; i < members_.size(); ++i) {
    names << qtText(members_[i].name);
    if (form_.chosen && members_[i].id == form_.chosen->id) current = static_cast<int>(i);
  }
  dropdown_ = new QuellDropdown(*context_.theme, QStringLiteral("Select Team Member"), names, current,
                                current >= 0 ? names[current] : QString(), [this](int index) {
                                  choose(members_[static_cast<size_t>(index)]);
                                });
  dropdown_->setObjectName(QStringLiteral("teamMemberDropdown"));
  emptiedLayout(dropdownHolder_)->addWidget(dropdown_);
}

// Needs the form page to have been built, because the error label is used without a test. The
// dropdown learns its current row only when it is made, so it is built again to show the choice.
void TeamLoginScreen::choose(const TeamMember& member) {
  form_.chosen = member;
  memberError_->hide();
  redrawDropdown();
}

void TeamLoginScreen::redrawButton() {
  setButton(buttonHolder_, QStringLiteral("Sign In"), form_.loading(), [this] { signIn(); });
}

void TeamLoginScreen::signIn() {
  form_.pin = pinText_->text().toStdString();
  const std::optional<std::string> memberError = TeamLoginForm::memberError(form_.chosen);
  // Both checks run before the decision to return, so a missing member and a bad PIN are shown
  // together instead of one after the other.
  lock_ui::showError(memberError_, memberError);
  pin_->validate();
  if (memberError || TeamLoginForm::pinError(form_.pin)) return;

  ProviderContainer& container = *context_.container;
  // The member change and the unlocking are passed as functions, which leaves it to the form
  // whether and when they run.
  const TeamLoginForm::Outcome outcome = form_.signIn(
      *container.read(teamMemberServiceProvider), *context_.l10n,
      {[&container](const TeamMember& member) { container.notifier(currentTeamMemberProvider).setState(member); },
       [&container] { container.read(securityControllerProvider)->unlockApp(); }});
  // The button is drawn again to match the form's loading state after the call. Navigation comes
  // last, as it may take this page away.
  redrawButton();
  if (outcome.errorToast) showAppToast(this, qtText(*outcome.errorToast), {.type = ToastType::error});
  if (outcome.go) go(*outcome.go);
}

}  // namespace quellix::app
