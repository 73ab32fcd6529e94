#include "app/kit/wrapping_label.h"
#include "app/team/add_team_member_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/kit/app_icons.h"
#include "app/kit/avatar_display_widget.h"
#include "app/kit/avatar_selector_dialog.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/kit/ui_constants.h"
#include "app/security/pin_entry_field.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/profile_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix::app {

namespace {

constexpr int kMemberFormWidth = 400;

// Clicking the avatar opens the selector.
class MemberAvatarClicks : public QObject {
 public:
  MemberAvatarClicks(QWidget* target, std::function<void()> onClick) : QObject(target), onClick_(std::move(onClick)) {
    target->installEventFilter(this);
    target->setCursor(Qt::PointingHandCursor);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) onClick_();
    return false;
  }

 private:
  std::function<void()> onClick_;
};

QLabel* memberFormLabel(const ThemeData& theme, const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
  return label;
}

std::optional<QString> asQt(const std::optional<std::string>& text) {
  return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

}  // namespace

AddTeamMemberDialog::AddTeamMemberDialog(const ScreenContext& context, std::optional<TeamMember> existing,
                                         QWidget* parent)
    : QWidget(parent),
      context_(context),
      team_(context.container->read(teamMemberServiceProvider)),
      form_(std::move(existing), *team_, *context.l10n) {
  const ThemeData& theme = *context.theme;
  buildForm(theme);
  const AppLocalizations& l10n = *context.l10n;
  cancelButton_ = new CustomButton(theme, qtText(l10n.cancel()),
                                   {.onPressed = [this] { QuellDialog::close(this); }, .type = ButtonType::text});
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  saveButton_ = new CustomButton(theme, qtText(form_.isEditMode() ? l10n.update() : l10n.save()),
                                 {.onPressed = [this] { save(); },
                                  .icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary)),
                                  .success = true});
  saveButton_->setObjectName(QStringLiteral("saveButton"));
}

void AddTeamMemberDialog::buildForm(const ThemeData& theme) {
  const AppLocalizations& l10n = *context_.l10n;
  setObjectName(QStringLiteral("addTeamMemberDialog"));
  // As wide as the dialog leaves it, up to the form's own width: wider, its right edge and the
  // scroll bar of a short window would cover its fields.
  setMaximumWidth(kMemberFormWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  avatarHolder_ = new QWidget;
  avatarHolder_->setFixedSize(80, 80);
  column->addWidget(avatarHolder_, 0, Qt::AlignHCenter);
  new MemberAvatarClicks(avatarHolder_, [this] { chooseAvatar(); });
  auto* tap = new QLabel(qtText(l10n.tapToChangeAvatar()));
  tap->setTextFormat(Qt::PlainText);
  applyKitText(tap, theme.textTheme.bodySmall, std::nullopt, theme.colors.secondary);
  column->addWidget(tap, 0, Qt::AlignHCenter);

  column->addWidget(memberFormLabel(theme, qtText(l10n.name())));
  CustomTextField::Options nameOptions;
  nameOptions.hint = qtText(l10n.enterMemberName());
  auto* person = new QLabel;
  person->setPixmap(appIconPixmap(QStringLiteral("user"), ThemeStyle::color(theme.colors.onSurfaceVariant), 20));
  person->setContentsMargins(12, 0, 0, 0);
  nameOptions.prefix = person;
  nameOptions.validator = [this](const QString&) { return asQt(form_.errors().name); };
  nameOptions.onChanged = [this](const QString& text) {
    form_.name = text.toStdString();
    showAvatar();
  };
  name_ = new CustomTextField(theme, std::move(nameOptions));
  name_->input()->setObjectName(QStringLiteral("memberNameInput"));
  name_->buffer()->setText(QString::fromStdString(form_.name));
  column->addWidget(name_);

  column->addWidget(memberFormLabel(theme, qtText(form_.isEditMode() ? l10n.newPinOptional() : l10n.pin())));
  pin_ = makePinEntryField(theme, {.hint = QStringLiteral("4-6 digit PIN"),
                                   .maxDigits = 6,
                                   .onChanged = [this](const QString& text) { form_.pin = text.toStdString(); },
                                   .validator = [this](const QString&) { return asQt(form_.errors().pin); }});
  pin_->input()->setObjectName(QStringLiteral("memberPinInput"));
  column->addWidget(pin_);
  column->addWidget(memberFormLabel(theme, qtText(l10n.confirmPin())));
  confirmation_ = makePinEntryField(
      theme, {.hint = qtText(l10n.reEnterPin()),
              .maxDigits = 6,
              .onChanged = [this](const QString& text) { form_.confirmation = text.toStdString(); },
              .validator = [this](const QString&) { return asQt(form_.errors().confirmation); }});
  confirmation_->input()->setObjectName(QStringLiteral("memberPinConfirmationInput"));
  column->addWidget(confirmation_);

  column->addWidget(memberFormLabel(theme, qtText(l10n.role())));
  auto* segments = new QWidget;
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(0, 0, 0, 0);
  segmentRow->setSpacing(0);
  auto* group = new QButtonGroup(segments);
  const QString segmentStyle =
      QStringLiteral("QPushButton { border: 1px solid %1; padding: 10px; color: %2; background: transparent; }"
                     "QPushButton:checked { background: %3; color: %4; }")
          .arg(ThemeStyle::cssColor(theme.colors.onSurfaceVariant), ThemeStyle::cssColor(theme.colors.onSurface),
               ThemeStyle::cssColor(theme.colors.secondaryContainer),
               ThemeStyle::cssColor(theme.colors.onSecondaryContainer));
  const auto segment = [&](const QString& label, const QString& icon, TeamMemberRole role) {
    auto* button = new QPushButton(appIcon(icon, ThemeStyle::color(theme.colors.onSurface)), label);
    button->setCheckable(true);
    setWidgetStyleSheet(button, segmentStyle);
    button->setCursor(Qt::PointingHandCursor);
    group->addButton(button);
    segmentRow->addWidget(button, 1);
    connect(button, &QPushButton::clicked, this, [this, role] {
      form_.role = role;
      showRole();
    });
    return button;
  };
  member_ = segment(qtText(l10n.memberRole()), QStringLiteral("user"), TeamMemberRole::member);
  admin_ = segment(qtText(l10n.adminRole()), QStringLiteral("user-cog"), TeamMemberRole::admin);
  member_->setObjectName(QStringLiteral("memberSegment"));
  admin_->setObjectName(QStringLiteral("adminSegment"));
  column->addWidget(segments);
  roleDescription_ = new WrappingLabel;
  roleDescription_->setObjectName(QStringLiteral("roleDescription"));
  roleDescription_->setTextFormat(Qt::PlainText);
  applyKitText(roleDescription_, theme.textTheme.bodySmall, std::nullopt, theme.colors.onSurfaceVariant);
  column->addWidget(roleDescription_);

  if (form_.isEditMode()) {
    active_ = new QCheckBox(qtText(l10n.active()));
    active_->setObjectName(QStringLiteral("activeSwitch"));
    active_->setChecked(form_.active);
    auto* subtitle = new QLabel;
    subtitle->setTextFormat(Qt::PlainText);
    applyKitText(subtitle, theme.textTheme.bodySmall, std::nullopt, theme.colors.onSurfaceVariant);
    const auto showActive = [this, subtitle] {
      const AppLocalizations& texts = *context_.l10n;
      subtitle->setText(qtText(form_.active ? texts.memberCanLogin() : texts.memberCannotLogin()));
    };
    showActive();
    connect(active_, &QCheckBox::toggled, this, [this, showActive](bool on) {
      form_.active = on;
      showActive();
    });
    column->addWidget(active_);
    column->addWidget(subtitle);
  }
  showAvatar();
  showRole();
}

QuellDialogOverlay* AddTeamMemberDialog::open(QWidget* host, const ScreenContext& context,
                                              std::optional<TeamMember> existing,
                                              std::function<void(std::optional<TeamMember>)> done) {
  auto* dialog = new AddTeamMemberDialog(context, std::move(existing));
  const QString title =
      qtText(dialog->form_.isEditMode() ? context.l10n->editTeamMember() : context.l10n->addTeamMember());
  auto* frame = new QuellBaseDialog(title, dialog, {dialog->cancelButton_, dialog->saveButton_}, *context.theme);
  frame->setObjectName(QStringLiteral("addTeamMemberFrame"));
  QPointer<AddTeamMemberDialog> watched(dialog);
  // The overlay reports before the frame is deleted, so the saved member is read from it then.
  return QuellDialog::custom(host, frame, [watched, done = std::move(done)](std::optional<QVariant>) {
    if (done) done(watched ? watched->savedMember() : std::nullopt);
  });
}

void AddTeamMemberDialog::chooseAvatar() {
  QPointer<AddTeamMemberDialog> self(this);
  AvatarSelectorDialog::open(avatarHolder_, QString::fromStdString(form_.avatarPath.value_or("")),
                             [self](std::optional<QString> answer) {
                               if (!self) return;
                               self->form_.chooseAvatar(answer ? std::optional<std::string>(answer->toStdString())
                                                               : std::nullopt);
                               self->showAvatar();
                             });
}

void AddTeamMemberDialog::showAvatar() {
  const ThemeData& theme = *context_.theme;
  QLayout* layout = emptiedLayout(avatarHolder_);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString name = name_ && !name_->text().trimmed().isEmpty() ? name_->text() : QStringLiteral("U");
  auto* avatar = new AvatarDisplayWidget(
      theme, 80, {.avatarName = QString::fromStdString(form_.avatarPath.value_or("")), .name = name});
  avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(avatar);
  // The pencil badge at the avatar's bottom right.
  auto* badge = new QLabel(avatar);
  badge->setFixedSize(28, 28);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(UIConstants::editIcon({.color = ThemeStyle::color(theme.colors.onPrimary), .size = 16}));
  setWidgetStyleSheet(badge,
                      QStringLiteral("background: %1; border: 2px solid %2; border-radius: 14px;")
                          .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.surface)));
  badge->move(52, 52);
}

void AddTeamMemberDialog::showRole() {
  const AppLocalizations& l10n = *context_.l10n;
  const bool admin = form_.role == TeamMemberRole::admin;
  admin_->setChecked(admin);
  member_->setChecked(!admin);
  roleDescription_->setText(qtText(admin ? l10n.adminRoleDescription() : l10n.memberRoleDescription()));
}

void AddTeamMemberDialog::save() {
  if (form_.saving) return;
  form_.saving = true;
  saveButton_->setEnabled(false);
  QPointer<AddTeamMemberDialog> self(this);
  try {
    std::optional<TeamMember> saved = form_.save(context_.container->read(currentOrgIdProvider));
    name_->validate();
    pin_->validate();
    confirmation_->validate();
    if (saved) {
      if (!form_.isEditMode()) context_.container->invalidate(hasTeamMembersProvider);
      saved_ = std::move(saved);
      form_.saving = false;
      QuellDialog::close(this, QVariant(true));
      return;
    }
  } catch (const std::exception& e) {
    showAppToast(this, QStringLiteral("Error: ") + QString::fromUtf8(e.what()), {.type = ToastType::error});
  }
  if (!self) return;
  form_.saving = false;
  saveButton_->setEnabled(true);
}

}  // namespace quellix::app
