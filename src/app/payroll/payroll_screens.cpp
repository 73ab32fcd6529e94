/*
 * Enters the two payroll widget classes in the screen registry, each under a string key equal to
 * its class name.
 */
#include "app/payroll/payroll_screens.h"

#include "app/payroll/payroll_dashboard_screen.h"
#include "app/payroll/run_payroll_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPayrollScreens(ScreenRegistry& registry) {
  registry.add<PayrollDashboardScreen>("PayrollDashboardScreen");
  registry.add<RunPayrollScreen>("RunPayrollScreen");
}

}  // namespace quellix::app
