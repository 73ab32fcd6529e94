/*
 * Edits the reminder switch and time through two providers, which hold the unsaved values. A
 * change in either provider calls rebuild(), which empties the form and builds it again from the
 * providers, so the widgets keep no state of their own. While loading_ is true, during load() and
 * save(), rebuild() shows the loading page and leaves the form alone. The time takes a detour
 * through a dialog, whose answer goes to the provider and not to the store.
 */
#include "app/kit/wrapping_label.h"
#include "app/settings/reminders_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStackedWidget>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_scroll_page.h"
#include "app/settings/settings_switch.h"
#include "app/settings/settings_tile.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/settings/reminder_settings_form.h"
#include "core/screens/settings/reminder_settings_providers.h"
#include "core/state/provider_container.h"

namespace quellix::app {

namespace {

// Stack indexes: the constructor adds the pages in this order, and applyContext() puts its new
// loading page back at the same place.
enum RemindersPage { kRemindersLoading = 0, kRemindersForm = 1 };

// The time in the way the interface language writes a time of day ("9:00 AM" in English).
QString reminderTimeText(const ReminderTime& time, const std::string& languageCode) {
  return QLocale(QString::fromStdString(languageCode)).toString(QTime(time.hour, time.minute), QLocale::ShortFormat);
}

// A tinted note made from one theme colour: the info colour at 10% opacity for the fill and at 30%
// for the border.
QWidget* reminderInfoBox(const ThemeData& theme) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("reminderInfo"));
  box->setAttribute(Qt::WA_StyledBackground, true);
  const Argb info = theme.customColors.info;
  // The rule is bound to the object name, so the icon and text labels inside the box do not get a
  // border and background too.
  setWidgetStyleSheet(
      box, QStringLiteral("#reminderInfo { background: %1; border: 1px solid %2; border-radius: 8px; }")
               .arg(ThemeStyle::cssColor(withOpacity(info, 0.1)), ThemeStyle::cssColor(withOpacity(info, 0.3))));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("info"), ThemeStyle::color(info), 20));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new WrappingLabel(QStringLiteral("You can set alert thresholds for each product individually when adding stock."));
  TextStyle style = theme.textTheme.bodyMedium;
  style.size = 13;
  applyKitText(text, style, std::nullopt, theme.colors.onSurface);
  row->addWidget(text, 1);
  return box;
}

}  // namespace

// Leaves the form empty: loading_ starts true and the loading page, added first, is the current
// one. The first load() is posted to the event loop with this as its context, so it is dropped if
// the screen is destroyed before.
RemindersSettingsScreen::RemindersSettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("RemindersSettingsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  stack_->addWidget(new QuellLoadingState(theme_));
  content_ = new QWidget;
  stack_->addWidget(settingsScrollArea(content_));
  outer->addWidget(stack_);

  ProviderContainer& container = *context_.container;
  subscriptions_.push_back(container.listen(reminderTimeProvider, [this](const ReminderTime&) { rebuild(); }));
  subscriptions_.push_back(container.listen(areNotificationsEnabledProvider, [this](const bool&) { rebuild(); }));
  // The stored values arrive as the page opens, as they would from the platform's store.
  QTimer::singleShot(0, this, [this] { load(); });
}

// The new theme must be in place before the pages are made again. The loading page is replaced
// because it was built with the old theme; rebuild() then restyles the form from the providers,
// which is why unsaved edits survive.
void RemindersSettingsScreen::applyContext(const ScreenContext& context) {
  context_ = context;
  theme_ = *context.theme;
  auto* loading = stack_->widget(kRemindersLoading);
  stack_->removeWidget(loading);
  loading->deleteLater();
  stack_->insertWidget(kRemindersLoading, new QuellLoadingState(theme_));
  rebuild();
}

// loading_ is cleared only after the values are loaded, so a provider change during the load does
// not build the form; the rebuild() at the end does it once.
void RemindersSettingsScreen::load() {
  ReminderSettingsForm::load(*context_.container);
  loading_ = false;
  rebuild();
}

// Replaces the whole form, so switch_, time_ and save_ point to new widgets after each call and
// must not be kept by others across a change. The cast relies on emptiedLayout() giving a vertical
// box layout.
void RemindersSettingsScreen::rebuild() {
  stack_->setCurrentIndex(loading_ ? kRemindersLoading : kRemindersForm);
  if (loading_) return;
  auto* column = static_cast<QVBoxLayout*>(emptiedLayout(content_));
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  ProviderContainer& container = *context_.container;
  const AppLocalizations& l10n = *context_.l10n;
  const bool enabled = container.read(areNotificationsEnabledProvider);
  const ReminderTime time = container.read(reminderTimeProvider);

  switch_ = new SettingsSwitch(theme_, enabled);
  switch_->setObjectName(QStringLiteral("notificationsSwitch"));
  // Connected after the switch got its starting value, so building the form does not write that
  // value back to the provider.
  connect(switch_, &QAbstractButton::toggled, this,
          [this](bool on) { context_.container->notifier(areNotificationsEnabledProvider).setState(on); });
  // A tap on the row does the same as the switch. It captures enabled by value, which stays right
  // because a change of the provider builds a new tile.
  column->addWidget(new SettingsTile(
      theme_, QStringLiteral("Enable Notifications"),
      {.subtitle = QStringLiteral("Receive alerts for expiring stock and low inventory"),
       .iconName = QStringLiteral("bell"),
       .trailing = SettingsTile::Trailing::widget,
       .trailingWidget = switch_,
       .onTap = [this, enabled] { context_.container->notifier(areNotificationsEnabledProvider).setState(!enabled); }}));
  column->addWidget(SettingsContainer::divider(theme_));
  column->addSpacing(16);
  column->addWidget(reminderInfoBox(theme_));
  column->addSpacing(24);
  auto* heading = new QLabel(QStringLiteral("Schedule"));
  TextStyle headingStyle = theme_.textTheme.titleMedium;
  headingStyle.size = 18;
  applyKitText(heading, headingStyle, 700, theme_.colors.onSurface);
  column->addWidget(heading);
  column->addSpacing(8);

  SettingsTile::Options timeOptions{.subtitle = reminderTimeText(time, container.read(localeProvider).languageCode),
                                    .iconName = QStringLiteral("clock"),
                                    .trailing = SettingsTile::Trailing::none};
  // With reminders off the tile gets no action and is disabled below, yet it still shows the
  // chosen time.
  if (enabled) timeOptions.onTap = [this] { pickTime(); };
  time_ = new SettingsTile(theme_, QStringLiteral("Daily Reminder Time"), std::move(timeOptions));
  time_->setEnabled(enabled);
  column->addWidget(time_);
  column->addSpacing(40);

  save_ = new CustomButton(theme_, catalogueText(l10n.saveChanges()),
                           {.onPressed = [this] { save(); },
                            .icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme_.colors.onPrimary)),
                            .success = true});
  save_->setObjectName(QStringLiteral("saveReminders"));
  column->addWidget(save_, 0, Qt::AlignRight);
  column->addSpacing(40);
  column->addStretch(1);
}

// Checks the switch again because the method is public and can be called without the tile.
void RemindersSettingsScreen::pickTime() {
  if (!context_.container->read(areNotificationsEnabledProvider)) return;
  const ReminderTime current = context_.container->read(reminderTimeProvider);
  auto* editor = new QTimeEdit(QTime(current.hour, current.minute));
  editor->setObjectName(QStringLiteral("reminderTimeEditor"));
  // The picker keeps to one clock of its own, whatever the interface language.
  editor->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  // Twelve-hour form with a day half: 21:30 is edited as "9:30 PM".
  editor->setDisplayFormat(QStringLiteral("h:mm AP"));
  QPointer<RemindersSettingsScreen> self(this);
  // The first callback closes the dialog with the editor's time as the answer; the second receives
  // that answer and may run when the screen is gone, hence the QPointer.
  QuellDialog::form(
      this, QStringLiteral("Daily Reminder Time"), editor,
      [editor] { QuellDialog::close(editor, QVariant(editor->time())); },
      [self](std::optional<QVariant> answer) {
        // No answer means that the dialog was left without confirming, and the time stays as it
        // was.
        if (!self || !answer) return;
        const QTime chosen = answer->toTime();
        self->context_.container->notifier(reminderTimeProvider).setState(ReminderTime{chosen.hour(), chosen.minute()});
      });
}

// Holds loading_ true during the write, so provider changes in that time do not build the form.
// The form is brought back after success and failure alike, and only then does the message appear.
void RemindersSettingsScreen::save() {
  loading_ = true;
  rebuild();
  QString failure;
  try {
    ReminderSettingsForm::save(*context_.container);
  } catch (const std::exception& error) {
    // The text is copied because the exception ends with this block, while the toast comes after
    // the rebuild.
    failure = QString::fromUtf8(error.what());
  }
  loading_ = false;
  rebuild();
  if (!failure.isEmpty()) {
    showAppToast(this, catalogueText(context_.l10n->error()) + QStringLiteral(": ") + failure,
                 {.type = ToastType::error});
    return;
  }
  showAppToast(this, QStringLiteral("Settings saved successfully"), {.type = ToastType::success});
}

}  // namespace quellix::app
