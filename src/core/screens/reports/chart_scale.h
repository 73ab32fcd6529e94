#pragma once

#include <vector>

namespace quellix {

// The top of a bar chart's value axis: the largest bar (never below 0) with a fifth of headroom;
// a chart whose bars are all 0 or below still gets an axis (0 to 120).
double chartAxisTop(const std::vector<double>& barValues);

// True when there is nothing to chart: no bars, or every bar exactly 0.
bool chartIsEmpty(const std::vector<double>& barValues);

}  // namespace quellix
