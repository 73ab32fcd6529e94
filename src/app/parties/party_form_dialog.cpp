#include "app/parties/party_form_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

CustomTextField* partyFormField(const ThemeData& theme, const QString& label, const QString& icon, QString hint = {},
                                QString helper = {}, CustomTextField::Validator validator = {},
                                CustomTextField::KeyboardKind keyboard = CustomTextField::KeyboardKind::plain) {
  CustomTextField::Options options;
  options.validator = std::move(validator);
  options.label = label;
  options.hint = std::move(hint);
  options.helperText = std::move(helper);
  options.keyboard = keyboard;
  options.dense = true;
  auto* picture = new QLabel;
  picture->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  picture->setContentsMargins(12, 0, 0, 0);
  options.prefix = picture;
  return new CustomTextField(theme, std::move(options));
}

}  // namespace

QuellDialogOverlay* openPartyFormDialog(QWidget* context, const ThemeData& theme, PartyFormDialogSpec spec) {
  const QString prefix = spec.objectPrefix;
  auto* form = new QWidget;
  form->setObjectName(prefix + QStringLiteral("Form"));
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  CustomTextField* name = partyFormField(theme, spec.nameLabel, spec.nameIcon, {}, {},
                                         [](const QString& text) -> std::optional<QString> {
                                           if (auto error = PartyForm::nameError(text.toStdString())) {
                                             return QString::fromStdString(*error);
                                           }
                                           return std::nullopt;
                                         });
  name->setObjectName(prefix + QStringLiteral("NameField"));
  name->input()->setText(QString::fromStdString(spec.initial.name));
  column->addWidget(name);
  auto* contact = new QHBoxLayout;
  contact->setSpacing(12);
  CustomTextField* phone = partyFormField(theme, QStringLiteral("Phone"), QStringLiteral("phone"));
  phone->setObjectName(prefix + QStringLiteral("PhoneField"));
  phone->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phone->input()->setText(QString::fromStdString(spec.initial.phone));
  CustomTextField* email = partyFormField(theme, QStringLiteral("Email"), QStringLiteral("mail"), {}, {}, {},
                                          CustomTextField::KeyboardKind::email);
  email->setObjectName(prefix + QStringLiteral("EmailField"));
  email->input()->setText(QString::fromStdString(spec.initial.email));
  contact->addWidget(phone, 1);
  contact->addWidget(email, 1);
  column->addLayout(contact);
  CustomTextField* address = partyFormField(theme, QStringLiteral("Address"), QStringLiteral("map-pin"));
  address->setObjectName(prefix + QStringLiteral("AddressField"));
  address->input()->setText(QString::fromStdString(spec.initial.address));
  column->addWidget(address);
  CustomTextField* opening = nullptr;
  if (!spec.editing) {
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    setWidgetStyleSheet(divider,
                        QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.4))));
    column->addWidget(divider);
    opening = partyFormField(theme, QStringLiteral("Opening Balance (Due Amount)"), QStringLiteral("wallet"),
                             spec.openingHint, spec.openingNote, {}, CustomTextField::KeyboardKind::number);
    opening->setObjectName(prefix + QStringLiteral("OpeningField"));
    column->addWidget(opening);
  }

  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"), CustomButton::Options{{}, false, ButtonType::text});
  cancel->setObjectName(prefix + QStringLiteral("Cancel"));
  // The save button is made again to show its busy state; it lives in this holder.
  auto* saveHolder = new QWidget;
  auto* saveRow = new QHBoxLayout(saveHolder);
  saveRow->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QuellBaseDialog(spec.title, form, {cancel, saveHolder}, theme);
  frame->setObjectName(prefix + QStringLiteral("Dialog"));
  frame->setFixedWidth(400);
  // The whole form shows at once; the window's height is enough for it.
  frame->scrollArea()->setMinimumHeight(form->sizeHint().height() + 40);
  auto stored = std::make_shared<bool>(false);
  QuellDialogOverlay* overlay =
      QuellDialog::custom(context, frame, [done = spec.done, stored](std::optional<QVariant>) {
        if (done) done(*stored);
      });
  if (!overlay) return nullptr;
  overlay->finishOnClick(cancel, std::nullopt);

  auto makeSave = std::make_shared<std::function<void(bool)>>();
  QPointer<QuellDialogOverlay> live(overlay);
  *makeSave = [theme, saveRow, name, phone, email, address, opening, live, stored, save = spec.save,
               label = spec.saveLabel, prefix,
               weakMake = std::weak_ptr<std::function<void(bool)>>(makeSave)](bool busy) {
    while (QLayoutItem* item = saveRow->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    CustomButton::Options options;
    options.loading = busy;
    options.success = true;
    options.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
    options.onPressed = [name, phone, email, address, opening, live, stored, save, weakMake] {
      const auto remake = weakMake.lock();
      if (!live || !remake) return;
      if (!name->validate()) return;
      PartyFormInput input;
      input.name = name->text().toStdString();
      input.phone = phone->text().toStdString();
      input.email = email->text().toStdString();
      input.address = address->text().toStdString();
      if (opening) input.openingBalance = opening->text().toStdString();
      (*remake)(true);
      const std::optional<QString> failure = save(input);
      if (!live) return;
      if (failure) {
        showAppToast(live, *failure, ToastOptions{ToastType::error});
        (*remake)(false);
        return;
      }
      *stored = true;
      live->finish(std::nullopt);
    };
    auto* button = new CustomButton(theme, label, std::move(options));
    button->setObjectName(prefix + QStringLiteral("Save"));
    saveRow->addWidget(button);
  };
  (*makeSave)(false);
  // The overlay keeps the builder alive for as long as the dialog is open.
  QObject::connect(overlay, &QObject::destroyed, [makeSave] {});
  return overlay;
}

}  // namespace quellix::app
