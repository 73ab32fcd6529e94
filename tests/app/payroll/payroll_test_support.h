#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "app/kit/app_toast.h"
#include "core/accounting/payroll_providers.h"
#include "core/model/employee.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The text of the newest toast in the window of `inside`; empty when none shows.
inline QString payrollShownToast(QWidget* inside) {
  const auto toasts = inside->window()->findChildren<AppToast*>();
  if (toasts.isEmpty()) return {};
  return toasts.last()->messageLabel()->text();
}

// Stores an employee of the seeded organisation through the payroll service.
inline Employee addPayrollEmployee(ScreenTestEnvironment& env, const std::string& name, double salary,
                                   std::optional<std::string> jobTitle = std::nullopt, bool active = true) {
  Employee employee;
  employee.orgId = env.orgId();
  employee.name = name;
  employee.baseSalary = salary;
  employee.jobTitle = std::move(jobTitle);
  employee.isActive = active;
  employee.joinDate = DateTime::local(2025, 4, 14);
  employee.createdAt = employee.joinDate;
  env.container().read(payrollServiceProvider)->saveEmployee(employee);
  env.settle();
  return employee;
}

}  // namespace quellix::app
