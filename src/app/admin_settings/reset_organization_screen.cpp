/*
 * Shows what an organization reset removes and keeps, and carries one out after a chain of
 * questions. rebuild redraws the page when the organization or the user's role changes, and
 * buildPage decides in canReset_ whether the reset button works. A press runs handleReset, then a
 * PIN check if one is enabled, the export question, a second warning and the typed name, each step
 * starting the next from its callback. runReset then clears the server first and the local data
 * second, while setLoading blocks the buttons.
 */
#include "app/admin_settings/reset_organization_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_hooks.h"
#include "app/admin_settings/admin_settings_parts.h"
#include "app/admin_settings/reset_confirmation_dialog.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/organization_reset_service.h"
#include "core/identity/permission_providers.h"
#include "core/navigation/app_router.h"
#include "core/screens/admin_settings/data_provider_invalidation.h"
#include "core/screens/admin_settings/reset_window.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/scheduler.h"

namespace quellix::app {

namespace {

// Returns the panel without a parent, so the caller has to place it in a layout. setLayout makes
// the box the owner of content and of the widgets in it.
QWidget* tintedBox(Argb tint, double fillOpacity, bool border, QLayout* content) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("resetTintedBox"));
  box->setAttribute(Qt::WA_StyledBackground, true);
  QColor fill = ThemeStyle::color(tint);
  fill.setAlphaF(static_cast<float>(fillOpacity));
  // HexArgb puts the alpha first, a form Qt style sheets read: an opacity of 0.08 becomes alpha
  // 20, so the colour starts with #14. A plain name() would drop the alpha and paint the panel
  // solid.
  QString sheet = QStringLiteral("QFrame#resetTintedBox { background: %1; border-radius: 12px;")
                      .arg(fill.name(QColor::HexArgb));
  if (border) sheet += QStringLiteral(" border: 1px solid %1;").arg(ThemeStyle::cssColor(tint));
  setWidgetStyleSheet(box, sheet + QStringLiteral(" }"));
  box->setLayout(content);
  content->setContentsMargins(16, 16, 16, 16);
  return box;
}

QWidget* resetListRow(const ThemeData& theme, const QString& icon, Argb tint, const QString& text) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(10);
  auto* mark = new QLabel;
  mark->setPixmap(appIconPixmap(icon, ThemeStyle::color(tint), 18));
  line->addWidget(mark);
  line->addWidget(AdminSettingsParts::label(theme, text, theme.textTheme.bodyMedium, 400, theme.colors.onSurface, true), 1);
  return row;
}

}  // namespace

ResetOrganizationScreen::ResetOrganizationScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("ResetOrganizationScreen"));
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  ProviderContainer& container = *context_.container;
  // The callbacks capture this, so the handles are kept in subscriptions_ with the screen that
  // they belong to.
  subscriptions_.push_back(container.listen(organizationProvider,
                                            [this](const AsyncValue<std::optional<Organization>>&) { rebuild(); }));
  subscriptions_.push_back(container.listen(currentUserRoleProvider, [this](const TeamMemberRole&) { rebuild(); }));
  rebuild();
}

ResetOrganizationScreen::~ResetOrganizationScreen() = default;

void ResetOrganizationScreen::rebuild() {
  // deleteLater keeps the old page alive until control returns to the event loop, so a button
  // handler on it that led here can still finish.
  if (page_) {
    outer_->removeWidget(page_);
    page_->deleteLater();
  }
  // The error, empty and loading pages have no buttons. Clearing the pointers keeps setLoading
  // away from those of the old page, which is about to be deleted.
  exportButton_ = nullptr;
  resetButton_ = nullptr;
  windowStatus_.clear();
  const AsyncValue<std::optional<Organization>>& value = context_.container->read(organizationProvider);
  if (value.hasError()) {
    page_ = AdminSettingsParts::label(theme_, QStringLiteral("Error: ") + AdminSettingsParts::failure(value.error()),
                                      theme_.textTheme.bodyMedium, 400, theme_.colors.error, true);
    static_cast<QLabel*>(page_)->setAlignment(Qt::AlignCenter);
  } else if (const auto* organization = value.valueOrNull()) {
    // Two kinds of absence are kept apart: a null pointer falls through to the loading page, while
    // an empty optional means the value arrived and there is no organization.
    if (*organization) {
      page_ = buildPage(**organization);
    } else {
      page_ = AdminSettingsParts::label(theme_, QStringLiteral("No organization found."), theme_.textTheme.bodyMedium,
                                        400, theme_.colors.onSurface);
      static_cast<QLabel*>(page_)->setAlignment(Qt::AlignCenter);
    }
  } else {
    page_ = new QuellLoadingState(theme_);
  }
  outer_->addWidget(page_);
  // A new child widget is stacked above its older siblings, so without this a rebuild during a
  // reset would cover the busy overlay.
  if (overlay_) overlay_->raise();
}

// Besides returning the page, this sets canReset_, windowStatus_ and the two button pointers,
// which setLoading and the press handler rely on later.
QWidget* ResetOrganizationScreen::buildPage(const Organization& organization) {
  auto* page = new QWidget;
  QVBoxLayout* column = AdminSettingsParts::scrollingColumn(page);
  column->setSpacing(20);
  const Argb error = theme_.colors.error;
  const Argb primary = theme_.colors.primary;

  auto* banner = new QHBoxLayout;
  banner->setSpacing(14);
  auto* mark = new QLabel;
  mark->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(error), 32));
  banner->addWidget(mark, 0, Qt::AlignTop);
  auto* bannerTexts = new QVBoxLayout;
  bannerTexts->addWidget(
      AdminSettingsParts::label(theme_, QStringLiteral("Reset Organization"), theme_.textTheme.titleLarge, 700, error));
  bannerTexts->addWidget(AdminSettingsParts::label(
      theme_,
      QStringLiteral("This will permanently delete all transactional data from your organization. This action cannot be undone."),
      theme_.textTheme.bodyMedium, 400, theme_.colors.onSurface, true));
  banner->addLayout(bannerTexts, 1);
  column->addWidget(tintedBox(error, 0.08, true, banner));

  auto* lists = new QVBoxLayout;
  lists->addWidget(
      AdminSettingsParts::label(theme_, QStringLiteral("What will be deleted"), theme_.textTheme.titleMedium, 700, error));
  // These lines are only text. What really goes is decided by OrganizationResetService, so a
  // change there has to be matched in both lists.
  for (const char* line : {"All invoices (sales & purchase)", "All journal entries", "All inventory items & stock movements",
                           "All product categories", "All customers & vendors", "All expenses & vouchers",
                           "All ledger accounts (re-created with defaults)", "All account groups (re-created with defaults)",
                           "All notes & order tracking records"}) {
    lists->addWidget(resetListRow(theme_, QStringLiteral("circle-x"), error, QString::fromUtf8(line)));
  }
  lists->addSpacing(12);
  lists->addWidget(AdminSettingsParts::label(theme_, QStringLiteral("What will be preserved"),
                                             theme_.textTheme.titleMedium, 700, primary));
  for (const char* line : {"Company profile & settings", "Users & their roles", "Team members & PINs",
                           "Currency, fiscal year, tax configuration"}) {
    lists->addWidget(resetListRow(theme_, QStringLiteral("circle-check"), primary, QString::fromUtf8(line)));
  }
  column->addWidget(tintedBox(theme_.colors.surfaceContainer, 1.0, false, lists));

  const DateTime now = context_.container->read(clockProvider)->now();
  const int64_t daysRemaining = ResetWindow::daysRemaining(organization.createdAt, now);
  // A count of 1 still leaves the window open, and 0 or less closes it. Another role than owner
  // sees the days left but gets a disabled button.
  const bool windowOpen = daysRemaining > 0;
  const bool isOwner = context_.container->read(currentUserRoleProvider) == TeamMemberRole::owner;
  // Worked out once per build and kept until the next. handleReset reads the role again but not
  // the window, so this flag is what holds the time limit on this screen.
  canReset_ = isOwner && windowOpen;

  auto* status = new QVBoxLayout;
  const Argb statusColour = windowOpen ? primary : theme_.colors.onSurfaceVariant;
  windowStatus_ = windowOpen ? QStringLiteral("Reset window: %1 days remaining").arg(daysRemaining)
                             : QStringLiteral("Reset window expired");
  status->addWidget(AdminSettingsParts::label(theme_, windowStatus_, theme_.textTheme.titleSmall, 700, statusColour));
  status->addWidget(AdminSettingsParts::label(
      theme_,
      windowOpen ? QStringLiteral("Organization reset is available within the first 90 days of account creation.")
                 : QStringLiteral("Reset is only available within the first 90 days of account creation. This option "
                                  "is now permanently locked."),
      theme_.textTheme.bodySmall, 400, statusColour, true));
  column->addWidget(tintedBox(windowOpen ? primary : theme_.colors.onSurfaceVariant, 0.08, false, status));

  if (!isOwner) {
    auto* denied = new QVBoxLayout;
    denied->addWidget(AdminSettingsParts::label(theme_, QStringLiteral("Only the organization owner can perform a reset."),
                                                theme_.textTheme.bodyMedium, 400, theme_.colors.onSurfaceVariant, true));
    column->addWidget(tintedBox(theme_.colors.onSurfaceVariant, 0.08, false, denied));
  }

  AppRouter* router = context_.router;
  exportButton_ = new CustomButton(theme_, QStringLiteral("Export my data before resetting"),
                                   {.onPressed = [router] { router->go("/settings/data-management/backup"); },
                                    .type = ButtonType::secondary});
  resetButton_ = new CustomButton(theme_, QStringLiteral("Reset Organization"),
                                  {.onPressed = [this] {
                                     if (canReset_ && !isLoading_) handleReset();
                                   },
                                   .backgroundColor = error,
                                   .foregroundColor = theme_.colors.onError});
  resetButton_->setObjectName(QStringLiteral("resetOrganizationButton"));
  // A provider change can rebuild the page in the middle of a reset, so new buttons take their
  // state from isLoading_.
  exportButton_->setEnabled(!isLoading_);
  resetButton_->setEnabled(canReset_ && !isLoading_);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addWidget(exportButton_, 1);
  actions->addWidget(resetButton_, 1);
  column->addLayout(actions);
  column->addStretch(1);
  return page;
}

// Repeating a call with the same value is harmless: the overlay is made only when there is none
// and removed only when there is one. Ending the loading state brings the reset button back only
// if canReset_ allows it, while export is enabled in any case.
void ResetOrganizationScreen::setLoading(bool loading) {
  isLoading_ = loading;
  if (exportButton_) exportButton_->setEnabled(!loading);
  if (resetButton_) resetButton_->setEnabled(canReset_ && !loading);
  if (loading && !overlay_) {
    overlay_ = new BusyOverlay(theme_, 0.26, QStringLiteral("Resetting organization data\u2026"), this);
  } else if (!loading && overlay_) {
    overlay_->deleteLater();
    // Cleared at once although deleteLater frees the overlay later, so that rebuild does not raise
    // it and the next reset makes a new one.
    overlay_ = nullptr;
  }
}

void ResetOrganizationScreen::handleReset() {
  ProviderContainer& container = *context_.container;
  const std::optional<Organization>* stored = container.read(organizationProvider).valueOrNull();
  if (!stored || !*stored) return;
  // Copied because the pointer leads into provider state, which can change while the dialogs wait.
  // The answers then stay tied to the organization the user started with.
  const Organization organization = **stored;
  if (container.read(currentUserRoleProvider) != TeamMemberRole::owner) {
    showAppToast(this, QStringLiteral("Only the organization owner can reset data."), {.type = ToastType::error});
    return;
  }
  // With no PIN enabled the flow goes straight to the export question.
  if (!container.read(securityControllerProvider)->isPinEnabled()) return askToExportFirst(organization);
  QPointer<ResetOrganizationScreen> self(this);
  adminSettingsHooks().verifyPin(this, context_, [self, organization](bool verified) {
    // QPointer turns null when the screen is destroyed, so a late answer is dropped before any
    // member is used. The later callbacks do the same.
    if (!self) return;
    if (!verified) {
      showAppToast(self, QStringLiteral("PIN verification required."), {.type = ToastType::error});
      return;
    }
    self->askToExportFirst(organization);
  });
}

void ResetOrganizationScreen::askToExportFirst(const Organization& organization) {
  QPointer<ResetOrganizationScreen> self(this);
  QuellDialog::confirmation(
      this, QStringLiteral("Export your data first?"),
      QStringLiteral("We strongly recommend exporting a backup before resetting. All invoices, inventory, journal "
                     "entries, customers, vendors, and other transactional data will be permanently deleted.\n\n"
                     "Would you like to export your data now?"),
      QStringLiteral("Export First"), {.cancelText = QStringLiteral("Skip")},
      [self, organization](std::optional<bool> answer) {
        if (!self) return;
        // A yes leads to the backup page and ends this flow, so the user has to press reset again
        // after exporting. Skip and an empty answer both go on to the second warning, which needs
        // a yes of its own.
        if (answer == true) return self->context_.router->go("/settings/data-management/backup");
        self->confirmWithoutExport(organization);
      });
}

void ResetOrganizationScreen::confirmWithoutExport(const Organization& organization) {
  QPointer<ResetOrganizationScreen> self(this);
  QuellDialog::confirmation(
      this, QStringLiteral("No export created"),
      QStringLiteral("You have NOT exported your data. Proceeding will permanently delete all transactional data with "
                     "no way to recover it.\n\nAre you sure you want to continue?"),
      QStringLiteral("Continue Without Export"), {.cancelText = QStringLiteral("Go Back"), .isDestructive = true},
      [self, organization](std::optional<bool> answer) {
        if (self && answer == true) self->confirmByName(organization);
      });
}

void ResetOrganizationScreen::confirmByName(const Organization& organization) {
  QPointer<ResetOrganizationScreen> self(this);
  // The name to type comes from the same copy whose orgId runReset uses, so the name confirmed and
  // the data deleted belong together.
  ResetConfirmationDialog::open(this, theme_, QString::fromStdString(organization.name),
                                [self, organization](bool confirmed) {
                                  if (self && confirmed) self->runReset(organization);
                                });
}

// Splits the reset into work, which clears the server, and finish, which clears the local data and
// reports. A server failure reaches finish as a non-null exception_ptr and skips the local part,
// so local data stays in place.
void ResetOrganizationScreen::runReset(const Organization& organization) {
  setLoading(true);
  ProviderContainer* container = context_.container;
  // Shared by both lambdas, because runReset may return before they have run.
  auto service = std::make_shared<OrganizationResetService>(container->read(supabaseClientProvider),
                                                            container->read(localStorageServiceProvider),
                                                            container->read(accountingServiceProvider));
  QPointer<ResetOrganizationScreen> self(this);
  const std::string orgId = organization.orgId;
  // container is captured on its own, not through self, because the local reset goes ahead even if
  // the screen has been closed. It must therefore outlive the background task.
  auto finish = [self, service, container](std::exception_ptr error) {
    if (!error) {
      try {
        // The providers are invalidated after the local reset, so that a reload finds the emptied
        // storage. An exception from either call turns the result into a failure.
        service->resetLocal();
        invalidateDataProviders(*container);
      } catch (...) {
        error = std::current_exception();
      }
    }
    // Widgets are used from here on, so finish has to run on the UI thread.
    if (!self) return;
    if (error) {
      showAppToast(self, QStringLiteral("Reset failed: ") + AdminSettingsParts::failure(error), {.type = ToastType::error});
      self->setLoading(false);
      return;
    }
    showAppToast(self, QStringLiteral("Your organization has been reset successfully."), {.type = ToastType::success});
    self->setLoading(false);
    // Navigation comes last because it may replace this screen.
    self->context_.router->go("/dashboard");
  };
  Scheduler* scheduler = container->read(localStorageServiceProvider)->scheduler();
  // Holds only the service and a copied id, no widget, since Qt widgets may not be used off the UI
  // thread.
  auto work = [service, orgId] { service->resetOnServer(orgId); };
  // Without a scheduler both parts run here in turn and block until done. The try block gives
  // finish an exception_ptr to judge by, null on success, just as it expects from the background
  // path.
  if (!scheduler) {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    return finish(error);
  }
  scheduler->runInBackground(work, finish);
}

}  // namespace quellix::app
