/*
 * Sizes a bar chart's value axis and tells whether there is anything to draw; bars that are all
 * negative get the default axis yet do not count as empty.
 */
#include "core/screens/reports/chart_scale.h"

#include <algorithm>

namespace quellix {

double chartAxisTop(const std::vector<double>& barValues) {
  double largest = 0;
  for (double value : barValues) largest = std::max(largest, value);
  if (largest == 0) largest = 100;
  return largest * 1.2;
}

bool chartIsEmpty(const std::vector<double>& barValues) {
  return std::all_of(barValues.begin(), barValues.end(), [](double value) { return value == 0; });
}

}  // namespace quellix
