#include "app/payroll/payroll_screens.h"

#include "app/payroll/payroll_dashboard_screen.h"
#include "app/payroll/run_payroll_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPayrollScreens(ScreenRegistry& registry) {
  registry.add("PayrollDashboardScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new PayrollDashboardScreen(context, parent);
  });
  registry.add("RunPayrollScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new RunPayrollScreen(context, parent);
  });
}

}  // namespace quellix::app
