#include "app/parties/add_vendor_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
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
#include "core/inventory/party_list_providers.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/pos/decimal_entry.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

std::optional<std::string> trimmedVendorText(const QString& text) {
  const QString kept = text.trimmed();
  if (kept.isEmpty()) return std::nullopt;
  return kept.toStdString();
}

CustomTextField* vendorField(const ThemeData& theme, const QString& label, const QString& icon, QString hint = {},
                             QString helper = {}, CustomTextField::Validator validator = {}) {
  CustomTextField::Options options;
  options.validator = std::move(validator);
  options.label = label;
  options.hint = std::move(hint);
  options.helperText = std::move(helper);
  options.dense = true;
  auto* picture = new QLabel;
  picture->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  picture->setContentsMargins(12, 0, 0, 0);
  options.prefix = picture;
  return new CustomTextField(theme, std::move(options));
}

}  // namespace

QuellDialogOverlay* AddVendorDialog::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                          const AppLocalizations&, std::function<void(std::optional<Vendor>)> done) {
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("vendorForm"));
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  CustomTextField* name = vendorField(theme, QStringLiteral("Vendor Name *"), QStringLiteral("store"), {}, {},
                                      [](const QString& text) -> std::optional<QString> {
                                        if (text.trimmed().isEmpty()) return QStringLiteral("Name is required");
                                        return std::nullopt;
                                      });
  name->setObjectName(QStringLiteral("vendorNameField"));
  column->addWidget(name);
  auto* contact = new QHBoxLayout;
  contact->setSpacing(12);
  CustomTextField* phone = vendorField(theme, QStringLiteral("Phone"), QStringLiteral("phone"));
  phone->setObjectName(QStringLiteral("vendorPhoneField"));
  CustomTextField* email = vendorField(theme, QStringLiteral("Email"), QStringLiteral("mail"));
  email->setObjectName(QStringLiteral("vendorEmailField"));
  contact->addWidget(phone, 1);
  contact->addWidget(email, 1);
  column->addLayout(contact);
  CustomTextField* address = vendorField(theme, QStringLiteral("Address"), QStringLiteral("map-pin"));
  column->addWidget(address);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.4))));
  column->addWidget(divider);
  CustomTextField* opening =
      vendorField(theme, QStringLiteral("Opening Balance (Due Amount)"), QStringLiteral("wallet"),
                  QStringLiteral("Positive = You Owe Them, Negative = They Owe You"),
                  QStringLiteral("Leave empty if zero. Positive means you created a Liability (Payable)."));
  opening->setObjectName(QStringLiteral("vendorOpeningField"));
  column->addWidget(opening);

  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"), CustomButton::Options{{}, false, ButtonType::text});
  cancel->setObjectName(QStringLiteral("vendorCancel"));
  // The save button is made again to show its busy state; it lives in this holder.
  auto* saveHolder = new QWidget;
  auto* saveRow = new QHBoxLayout(saveHolder);
  saveRow->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QuellBaseDialog(QStringLiteral("Add New Vendor"), form, {cancel, saveHolder}, theme);
  frame->setFixedWidth(400);
  // The whole form shows at once; the window's height is enough for it.
  frame->scrollArea()->setMinimumHeight(form->sizeHint().height() + 40);
  auto finished = std::make_shared<std::function<void(std::optional<Vendor>)>>(std::move(done));
  auto stored = std::make_shared<std::optional<Vendor>>();
  QuellDialogOverlay* overlay = QuellDialog::custom(context, frame, [finished, stored](std::optional<QVariant>) {
    if (*finished) (*finished)(*stored);
  });
  if (!overlay) return nullptr;
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });

  auto makeSave = std::make_shared<std::function<void(bool)>>();
  QPointer<QuellDialogOverlay> live(overlay);
  *makeSave = [&container, theme, saveRow, name, phone, email, address, opening, live, stored,
               weakMake = std::weak_ptr<std::function<void(bool)>>(makeSave)](bool busy) {
    while (QLayoutItem* item = saveRow->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    CustomButton::Options options;
    options.loading = busy;
    options.success = true;
    options.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
    options.onPressed = [&container, name, phone, email, address, opening, live, stored, weakMake] {
      const auto remake = weakMake.lock();
      if (!live || !remake) return;
      if (!name->validate()) return;
      const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
      if (!orgId) {
        // Nothing may be written without the organisation it would belong to.
        showAppToast(live, QStringLiteral("Error: Organization not found"), ToastOptions{ToastType::error});
        return;
      }
      (*remake)(true);
      Vendor vendor;
      vendor.orgId = *orgId;
      vendor.name = name->text().trimmed().toStdString();
      vendor.phone = trimmedVendorText(phone->text());
      vendor.email = trimmedVendorText(email->text());
      vendor.address = trimmedVendorText(address->text());
      vendor.openingBalance = DecimalEntry::parse(opening->text().toStdString(), true).value.value_or(0);
      vendor.currentBalance = vendor.openingBalance;
      vendor.isActive = true;
      try {
        container.read(vendorServiceProvider)->createVendor(vendor);
      } catch (const std::exception& e) {
        if (live) {
          showAppToast(live, QStringLiteral("Error: ") + QString::fromStdString(e.what()), ToastOptions{ToastType::error});
          (*remake)(false);
        }
        return;
      }
      container.invalidate(vendorListProvider);
      container.invalidate(vendorByIdProvider);
      *stored = vendor;
      if (live) live->finish(std::nullopt);
    };
    auto* save = new CustomButton(theme, QStringLiteral("Save Vendor"), std::move(options));
    save->setObjectName(QStringLiteral("vendorSave"));
    saveRow->addWidget(save);
  };
  (*makeSave)(false);
  // The overlay keeps the builder alive for as long as the dialog is open.
  QObject::connect(overlay, &QObject::destroyed, [makeSave] {});
  return overlay;
}

}  // namespace quellix::app
