#include "app/kit/date_picker_utils.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

#include "app/kit/app_toast_host.h"
#include "app/kit/quell_date_picker_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/qt_text.h"
#include "app/theme/display_preference_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {
namespace {

// The program's clock; the system's when the container was made without one.
std::shared_ptr<const Clock> clockOf(ProviderContainer& container) {
  try {
    return container.read(clockProvider);
  } catch (const std::exception&) {
    return std::make_shared<SystemClock>();
  }
}

DayPicker dialogPicker(QWidget* context, int64_t today, ProviderContainer& container) {
  return [context, today, buttons = DatePickerUtils::buttonTextsOf(container)](const DayPickRequest& request) {
    return DatePickerUtils::pickDay(context, request, today, buttons);
  };
}

}  // namespace

PickerCalendar DatePickerUtils::calendarOf(ProviderContainer& container) {
  try {
    return DatePickFlow::calendarFor(container.read(organizationProvider).valueOrNull());
  } catch (const std::exception&) {
    // No database open yet: no organisation, so the Gregorian calendar.
    return PickerCalendar::gregorian;
  }
}

DatePickerUtils::ButtonTexts DatePickerUtils::buttonTextsOf(ProviderContainer& container) {
  try {
    std::string code = container.read(localeProvider).languageCode;
    if (!supportsLocale(code)) code = "en";
    const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations(code);
    // English keeps the calendar's own capitals; the other languages their catalogue's words.
    DatePickerUtils::ButtonTexts texts{qtText(l10n->cancel()), qtText(l10n->ok())};
    if (code != "en") texts.selectDate = qtText(l10n->selectDate()).toUpper();
    return texts;
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<int64_t> DatePickerUtils::pickDay(QWidget* context, const DayPickRequest& request, int64_t today,
                                                const ButtonTexts& buttons) {
  if (!context) return std::nullopt;
  QPointer<QWidget> caller(context);
  auto* dialog = new QuellDatePickerDialog(AppToastHost::themeFor(context->window()), request, today);
  dialog->cancelButton()->setText(buttons.cancel);
  dialog->okButton()->setText(buttons.ok);
  if (request.helpText == DatePickFlow::kSelectDate) dialog->helpLabel()->setText(buttons.selectDate);
  std::optional<int64_t> answer;
  QEventLoop loop;
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, [&](std::optional<QVariant> value) {
    if (value) answer = value->toLongLong();
    loop.quit();
  });
  if (!overlay) {
    delete dialog;
    return std::nullopt;
  }
  QObject::connect(dialog, &QuellDatePickerDialog::answered, overlay, [overlay](std::optional<int64_t> day) {
    overlay->finish(day ? std::optional<QVariant>(QVariant::fromValue<qlonglong>(*day)) : std::nullopt);
  });
  // The window closing under the dialog ends the wait too.
  QObject::connect(overlay, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (!overlay->isFinished()) loop.exec();
  if (!caller || !caller->isVisible()) return std::nullopt;
  return answer;
}

std::optional<DateTime> DatePickerUtils::showQuellDatePicker(QWidget* context, ProviderContainer& container,
                                                             const DateTime& firstDate, const DateTime& initialDate,
                                                             const DateTime& lastDate) {
  const int64_t today = DatePickFlow::dayNumber(clockOf(container)->now());
  return DatePickFlow::pickDay(dialogPicker(context, today, container), calendarOf(container), firstDate, initialDate, lastDate);
}

std::optional<DatePickFlow::Range> DatePickerUtils::showQuellDateRangePicker(
    QWidget* context, ProviderContainer& container, const DateTime& firstDate,
    const std::optional<DateTime>& initialStartDate, const std::optional<DateTime>& initialEndDate,
    const DateTime& lastDate) {
  const auto clock = clockOf(container);
  return DatePickFlow::pickRange(dialogPicker(context, DatePickFlow::dayNumber(clock->now()), container), calendarOf(container),
                                 firstDate, initialStartDate, initialEndDate, lastDate, *clock);
}

}  // namespace quellix::app
