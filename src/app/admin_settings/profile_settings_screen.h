/*
 * Declares a settings form whose values sit in a ProfileForm next to the widgets that display
 * them. Its actions are public methods, so they can be called without a click, and the read-only
 * form() and the widget accessors let a caller look at the result.
 */
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/admin_settings/profile_form.h"
#include "core/util/subscription.h"

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace quellix::app {

// Forward declarations are enough because these types are held only as pointers. Code that calls
// through an accessor has to include the matching header itself.
class AvatarDisplayWidget;
class CustomButton;
class CustomTextField;

// The owner's name and avatar and the business details (name, phone, address, logo, date of
// establishment), edited in one form and saved by one button.
class ProfileSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ProfileSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void pickOwnerAvatar();
  // Asks for a picture and copies it into the company-logos folder.
  void pickLogo();
  void removeLogo();
  void pickDate();
  void setEstablishmentDate(const DateTime& date);
  void saveChanges();

  // Each accessor returns null until the member behind it has been assigned.
  CustomTextField* adminNameField() const { return adminName_; }
  CustomTextField* businessNameField() const { return businessName_; }
  CustomTextField* phoneField() const { return phone_; }
  CustomTextField* addressField() const { return address_; }
  CustomButton* logoButton() const { return logoButton_; }
  CustomButton* removeLogoButton() const { return removeLogoButton_; }
  CustomButton* saveButton() const { return saveButton_; }
  QLabel* dateLabel() const { return dateLabel_; }
  // A reference into this screen, valid only while the screen lives.
  const ProfileForm& form() const { return form_; }

 private:
  void loadInitialData();
  void showState();
  QWidget* buildForm();
  void refreshAvatar();
  void refreshLogo();
  void refreshDate();
  std::optional<std::string> accountId() const;

  ScreenContext context_;
  ThemeData theme_;
  ProfileForm form_;
  bool loaded_ = false;
  bool isSaving_ = false;
  QStackedWidget* stack_ = nullptr;
  QLabel* stateLabel_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  CustomTextField* adminName_ = nullptr;
  CustomTextField* businessName_ = nullptr;
  CustomTextField* phone_ = nullptr;
  CustomTextField* address_ = nullptr;
  QWidget* avatarHolder_ = nullptr;
  AvatarDisplayWidget* avatar_ = nullptr;
  QLabel* logoPreview_ = nullptr;
  CustomButton* logoButton_ = nullptr;
  CustomButton* removeLogoButton_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  CustomButton* saveButton_ = nullptr;
  // Members are destroyed in reverse order, so being last makes this one go first, while form_ and
  // the pointers above still exist. Add new members above it.
  Subscription organizationSubscription_;
};

}  // namespace quellix::app
