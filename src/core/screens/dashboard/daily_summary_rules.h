#pragma once

namespace quellix {

// The row of today's three figure cards: side by side from 600 px of width, else a sideways
// strip whose cards are the width less 24, kept within 160 to 200 px.
inline constexpr int kSummaryRowWideWidth = 600;
inline bool isWideSummaryRow(int width) { return width >= kSummaryRowWideWidth; }
int summaryStripCardWidth(int width);

// The net card's tint: the info colour for a result of 0 or more, the warning colour for a loss.
inline bool isLoss(double net) { return net < 0; }

}  // namespace quellix
