#include "app/admin_settings/profile_settings_screen.h"

#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_hooks.h"
#include "app/admin_settings/admin_settings_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/avatar_display_widget.h"
#include "app/kit/avatar_selector_dialog.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/field_in_view.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/settings_container.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/platform_providers.h"
#include "core/screens/admin_settings/admin_failure_text.h"
#include "core/screens/admin_settings/organization_patch.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/profile_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

enum ProfilePage { kProfileLoading = 0, kProfileMessage = 1, kProfileForm = 2 };

QString profileText(std::string_view text) { return AdminSettingsParts::text(text); }

}  // namespace

ProfileSettingsScreen::ProfileSettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("ProfileSettingsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  stack_->addWidget(new QuellLoadingState(theme_));
  stateLabel_ = AdminSettingsParts::label(theme_, QString(), theme_.textTheme.bodyMedium, 400, theme_.colors.onSurface, true);
  stateLabel_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(stateLabel_);
  stack_->addWidget(buildForm());
  outer->addWidget(stack_);
  loadInitialData();
  organizationSubscription_ = context_.container->listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { showState(); });
  showState();
}

std::optional<std::string> ProfileSettingsScreen::accountId() const {
  const std::optional<AuthUser> user = context_.container->read(authServiceProvider)->currentUser();
  if (!user || user->id.empty()) return std::nullopt;
  return user->id;
}

void ProfileSettingsScreen::loadInitialData() {
  ProviderContainer& container = *context_.container;
  if (const auto* organization = container.read(organizationProvider).valueOrNull(); organization && *organization) {
    form_ = ProfileForm::of(**organization);
    loaded_ = true;
  }
  if (const std::optional<std::string> id = accountId()) {
    if (auto profile = container.read(localStorageServiceProvider)->getUserProfile(*id)) form_.takeProfile(*profile);
  }
  adminName_->input()->setText(profileText(form_.adminName));
  businessName_->input()->setText(profileText(form_.businessName));
  phone_->input()->setText(profileText(form_.phone));
  address_->input()->setText(profileText(form_.address));
  refreshAvatar();
  refreshLogo();
  refreshDate();
}

void ProfileSettingsScreen::showState() {
  const AsyncValue<std::optional<Organization>>& value = context_.container->read(organizationProvider);
  if (value.hasError()) {
    stateLabel_->setText(QStringLiteral("Error: ") + AdminSettingsParts::failure(value.error()));
    stack_->setCurrentIndex(kProfileMessage);
  } else if (const auto* organization = value.valueOrNull()) {
    if (!*organization) {
      stateLabel_->setText(profileText(context_.l10n->noOrganizationData()));
      stack_->setCurrentIndex(kProfileMessage);
    } else {
      stack_->setCurrentIndex(kProfileForm);
    }
  } else {
    stack_->setCurrentIndex(kProfileLoading);
  }
}

QWidget* ProfileSettingsScreen::buildForm() {
  const AppLocalizations& l10n = *context_.l10n;
  auto* page = new QWidget;
  QVBoxLayout* column = AdminSettingsParts::scrollingColumn(page);
  scroll_ = page->findChild<QScrollArea*>();
  scroll_->setObjectName(QStringLiteral("profileSettingsScroll"));
  const auto field = [this](const QString& hint, const QString& icon, CustomTextField::Validator validator) {
    auto* prefix = new QLabel;
    prefix->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme_.colors.onSurfaceVariant), 18));
    return new CustomTextField(theme_, {.hint = hint, .validator = std::move(validator), .prefix = prefix});
  };

  // Admin profile: the avatar with its edit badge and the owner's name.
  auto* adminRow = new QWidget;
  auto* adminLine = new QHBoxLayout(adminRow);
  adminLine->setContentsMargins(0, 0, 0, 0);
  adminLine->setSpacing(24);
  avatarHolder_ = new TapArea([this] { pickOwnerAvatar(); });
  avatarHolder_->setFixedSize(100, 100);
  avatarHolder_->setObjectName(QStringLiteral("profileAvatar"));
  new QVBoxLayout(avatarHolder_);
  avatarHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  adminLine->addWidget(avatarHolder_);
  adminName_ = field(profileText(l10n.fullName()), QStringLiteral("user"),
                     [this](const QString& text) -> std::optional<QString> {
                       ProfileForm check;
                       check.adminName = text.toStdString();
                       if (check.adminNameError()) return profileText(context_.l10n->nameRequired());
                       return std::nullopt;
                     });
  adminLine->addWidget(adminName_, 1);
  column->addWidget(new SettingsContainer(
      theme_, {.title = profileText(l10n.adminProfile()), .iconName = QStringLiteral("circle-user-round")}, {adminRow}));

  // Business details.
  auto* business = new QWidget;
  auto* businessColumn = new QVBoxLayout(business);
  businessColumn->setContentsMargins(0, 0, 0, 0);
  businessColumn->setSpacing(16);
  businessName_ = field(profileText(l10n.businessName()), QStringLiteral("store"),
                        [this](const QString& text) -> std::optional<QString> {
                          ProfileForm check;
                          check.businessName = text.toStdString();
                          if (check.businessNameError()) return profileText(context_.l10n->businessNameEmpty());
                          return std::nullopt;
                        });
  phone_ = field(profileText(l10n.phoneNumber()), QStringLiteral("phone"), {});
  address_ = field(profileText(l10n.address()), QStringLiteral("map-pin"), {});
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(16);
  nameRow->addWidget(businessName_, 2);
  nameRow->addWidget(phone_, 1);
  businessColumn->addLayout(nameRow);
  businessColumn->addWidget(address_);
  businessColumn->addWidget(AdminSettingsParts::divider(theme_));
  businessColumn->addWidget(AdminSettingsParts::label(theme_, profileText(l10n.companyLogo()), theme_.textTheme.titleSmall,
                                                      700, theme_.colors.onSurface));
  businessColumn->addWidget(AdminSettingsParts::label(theme_, profileText(l10n.companyLogoSubtitle()),
                                                      theme_.textTheme.bodySmall, 400, theme_.colors.onSurfaceVariant, true));
  auto* logoRow = new QWidget;
  auto* logoLine = new QHBoxLayout(logoRow);
  logoLine->setContentsMargins(0, 0, 0, 0);
  logoLine->setSpacing(16);
  logoPreview_ = new QLabel;
  logoPreview_->setObjectName(QStringLiteral("logoPreview"));
  logoPreview_->setFixedSize(80, 80);
  logoPreview_->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(
      logoPreview_,
      QStringLiteral("background: %1; border-radius: 8px;").arg(ThemeStyle::cssColor(theme_.colors.surfaceContainer)));
  logoLine->addWidget(logoPreview_);
  logoButton_ = new CustomButton(theme_, QString(), {.onPressed = [this] { pickLogo(); }, .type = ButtonType::secondary});
  removeLogoButton_ = new CustomButton(theme_, profileText(l10n.remove()),
                                       {.onPressed = [this] { removeLogo(); },
                                        .type = ButtonType::text,
                                        .foregroundColor = theme_.colors.error});
  logoLine->addWidget(logoButton_);
  logoLine->addWidget(removeLogoButton_);
  logoLine->addStretch(1);
  businessColumn->addWidget(logoRow);
  businessColumn->addWidget(AdminSettingsParts::divider(theme_));
  businessColumn->addWidget(AdminSettingsParts::label(theme_, profileText(l10n.keyDates()), theme_.textTheme.titleSmall,
                                                      700, theme_.colors.onSurface));
  auto* dateTile = new TapArea([this] { pickDate(); });
  dateTile->setObjectName(QStringLiteral("establishmentDateTile"));
  auto* dateLine = new QHBoxLayout(dateTile);
  dateLine->setContentsMargins(0, 4, 0, 4);
  dateLine->setSpacing(12);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme_.colors.primary), 24));
  dateLine->addWidget(calendar);
  auto* dateTexts = new QVBoxLayout;
  dateTexts->addWidget(AdminSettingsParts::label(theme_, profileText(l10n.dateOfEstablishment()),
                                                 theme_.textTheme.bodySmall, 400, theme_.colors.onSurfaceVariant));
  dateLabel_ = AdminSettingsParts::label(theme_, QString(), theme_.textTheme.bodyLarge, 600, theme_.colors.onSurface);
  dateTexts->addWidget(dateLabel_);
  dateLine->addLayout(dateTexts, 1);
  auto* edit = new QLabel;
  edit->setPixmap(appIconPixmap(QStringLiteral("pencil"), ThemeStyle::color(theme_.colors.onSurfaceVariant), 18));
  dateLine->addWidget(edit);
  businessColumn->addWidget(dateTile);
  column->addWidget(new SettingsContainer(
      theme_, {.title = profileText(l10n.businessDetails()), .iconName = QStringLiteral("building-2")}, {business}));

  auto* saveRow = new QWidget;
  auto* saveLine = new QHBoxLayout(saveRow);
  saveLine->setContentsMargins(0, 0, 0, 0);
  saveLine->addStretch(1);
  saveButton_ = new CustomButton(theme_, profileText(l10n.saveChanges()),
                                 {.onPressed = [this] { saveChanges(); }, .success = true});
  saveLine->addWidget(saveButton_);
  column->addWidget(saveRow);
  column->addStretch(1);
  return page;
}

void ProfileSettingsScreen::refreshAvatar() {
  if (avatar_) avatar_->deleteLater();
  QString photo;
  if (const std::optional<AuthUser> user = context_.container->read(authServiceProvider)->currentUser()) {
    for (const char* key : {"avatar_url", "picture"}) {
      auto entry = user->userMetadata.find(key);
      if (entry != user->userMetadata.end() && entry->is_string()) {
        photo = profileText(entry->get<std::string>());
        break;
      }
    }
  }
  avatar_ = new AvatarDisplayWidget(theme_, 100,
                                    {.avatarName = profileText(form_.ownerAvatar.value_or("")),
                                     .photoUrl = photo,
                                     .name = adminName_ ? adminName_->text() : QString(),
                                     .icon = appIcon(QStringLiteral("user"), ThemeStyle::color(theme_.colors.onPrimary))});
  avatar_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  avatarHolder_->layout()->addWidget(avatar_);
}

void ProfileSettingsScreen::refreshLogo() {
  const bool hasPath = form_.editedLogoPath.has_value();
  const bool fileExists = hasPath && QFileInfo::exists(profileText(*form_.editedLogoPath));
  QPixmap picture;
  if (fileExists) picture.load(profileText(*form_.editedLogoPath));
  if (!picture.isNull()) {
    const QPixmap filled = picture.scaled(80, 80, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    logoPreview_->setPixmap(filled.copy((filled.width() - 80) / 2, (filled.height() - 80) / 2, 80, 80));
  } else {
    logoPreview_->setPixmap(appIconPixmap(QStringLiteral("image"), ThemeStyle::color(theme_.colors.onSurfaceVariant), 32));
  }
  const AppLocalizations& l10n = *context_.l10n;
  logoButton_ = AdminSettingsParts::replaceButton(
      logoButton_, new CustomButton(theme_, profileText(hasPath ? l10n.changeLogo() : l10n.uploadLogo()),
                                    {.onPressed = [this] { pickLogo(); }, .type = ButtonType::secondary}));
  removeLogoButton_->setVisible(fileExists);
}

void ProfileSettingsScreen::refreshDate() {
  const std::optional<DateTime>& date = form_.selectedEstablishmentDate;
  if (!date) {
    dateLabel_->clear();
    return;
  }
  const DateTime local = date->toLocal();
  const QLocale locale(profileText(context_.l10n->localeName()));
  dateLabel_->setText(locale.toString(QDate(local.year(), local.month(), local.day()), QStringLiteral("MMM d, yyyy")));
}

void ProfileSettingsScreen::pickOwnerAvatar() {
  QPointer<ProfileSettingsScreen> self(this);
  AvatarSelectorDialog::open(this, profileText(form_.ownerAvatar.value_or("")), [self](std::optional<QString> answer) {
    if (!self || !answer) return;
    self->form_.ownerAvatar = answer->isEmpty() ? std::nullopt : std::optional<std::string>(answer->toStdString());
    self->refreshAvatar();
  });
}

void ProfileSettingsScreen::pickLogo() {
  const std::optional<QString> chosen = adminSettingsHooks().openFile(
      this, profileText(context_.l10n->uploadLogo()), QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
  if (!chosen) return;
  try {
    const std::filesystem::path folder =
        context_.container->read(localStorageServiceProvider)->directories().getCompanyLogosDir(accountId());
    const std::filesystem::path copy = copyCompanyLogo(chosen->toStdString(), folder);
    form_.editedLogoPath = copy.string();
    refreshLogo();
    showAppToast(this, profileText(context_.l10n->logoUploadedSuccess()), {.type = ToastType::success});
  } catch (...) {
    showAppToast(this, profileText(context_.l10n->errorUploadingLogo(adminFailureText(std::current_exception()))),
                 {.type = ToastType::error});
  }
}

void ProfileSettingsScreen::removeLogo() {
  form_.editedLogoPath.reset();
  refreshLogo();
  showAppToast(this, profileText(context_.l10n->logoRemoved()), {.type = ToastType::info});
}

void ProfileSettingsScreen::pickDate() {
  const DateTime now = context_.container->read(clockProvider)->now();
  const DateTime shown = form_.selectedEstablishmentDate.value_or(now);
  if (auto day = DatePickerUtils::showQuellDatePicker(this, *context_.container, DateTime::local(1900, 1, 1), shown, now)) {
    setEstablishmentDate(*day);
  }
}

void ProfileSettingsScreen::setEstablishmentDate(const DateTime& date) {
  form_.selectedEstablishmentDate = date;
  refreshDate();
}

void ProfileSettingsScreen::saveChanges() {
  if (isSaving_) return;
  const bool nameValid = adminName_->validate();
  const bool businessValid = businessName_->validate();
  if (!nameValid || !businessValid) {
    // The button stands below the business details; the names are at the top of the page.
    CustomTextField* first = nameValid ? businessName_ : adminName_;
    bringFieldIntoView(scroll_, first, first->input());
    return;
  }
  form_.adminName = adminName_->text().toStdString();
  form_.businessName = businessName_->text().toStdString();
  form_.phone = phone_->text().toStdString();
  form_.address = address_->text().toStdString();

  const AppLocalizations& l10n = *context_.l10n;
  isSaving_ = true;
  const auto saveButton = [this, &l10n](bool loading) {
    saveButton_ = AdminSettingsParts::replaceButton(
        saveButton_, new CustomButton(theme_, profileText(l10n.saveChanges()),
                                      {.onPressed = [this] { saveChanges(); }, .loading = loading, .success = true}));
  };
  saveButton(true);
  ProviderContainer& container = *context_.container;
  try {
    const ProfileForm form = form_;
    // Only the fields of this page change: whatever else was saved meanwhile stays.
    updateOrganizationFields(container, [&form](Organization& organization) { form.applyTo(organization); });
    if (const std::optional<std::string> id = accountId()) {
      const std::shared_ptr<LocalStorageService> storage = container.read(localStorageServiceProvider);
      if (std::optional<UserProfile> profile = storage->getUserProfile(*id)) {
        form.applyTo(*profile);
        storage->saveUserProfile(*profile);
        container.invalidate(userProfileProvider);
        container.invalidate(availableProfilesProvider);
      }
    }
    showAppToast(this, profileText(l10n.profileUpdatedSuccess()), {.type = ToastType::success});
  } catch (...) {
    showAppToast(this, profileText(l10n.errorSavingChanges(adminFailureText(std::current_exception()))),
                 {.type = ToastType::error});
  }
  isSaving_ = false;
  saveButton(false);
}

}  // namespace quellix::app
