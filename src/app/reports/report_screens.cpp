/*
 * Registers three screen factories by name, so the registry can build a page without knowing its
 * class. A factory takes what its screen needs from the context, dereferencing the container,
 * theme and texts without a check, so those have to be set, and passes the parent on to the new
 * widget.
 */
#include "app/reports/report_screens.h"

#include "app/reports/analytics_screen.h"
#include "app/reports/financial_report_screen.h"
#include "app/reports/insights_screen.h"
#include "app/shell/catalogue_text.h"
#include "app/shell/screen_registry.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerReportScreens(ScreenRegistry& registry) {
  registry.add("FinancialReportScreen",
               [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
                 return new FinancialReportScreen(*context.container, *context.theme, *context.l10n, parent);
               });
  registry.add("AnalyticsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    // The router pointer is copied out because the callback runs on a later action, when the
    // context reference may have ended. Capturing the context by reference would tie the callback
    // to its lifetime.
    AppRouter* router = context.router;
    return new AnalyticsScreen(*context.container, *context.theme, [router] { router->go("/insights"); },
                               catalogueText(context.l10n->insights()), parent);
  });
  registry.add("InsightsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new InsightsScreen(*context.container, *context.theme, *context.l10n, parent);
  });
}

}  // namespace quellix::app
