#pragma once

namespace quellix::app {

class ScreenRegistry;

// The payroll dashboard ("PayrollDashboardScreen") and the payroll run ("RunPayrollScreen").
void registerPayrollScreens(ScreenRegistry& registry);

}  // namespace quellix::app
