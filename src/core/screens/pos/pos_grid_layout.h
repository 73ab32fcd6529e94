#pragma once

namespace quellix {

// The product grid's geometry for the width it is given.
struct PosGridLayout {
  static constexpr double kMinCellWidth = 200;
  static constexpr double kSpacing = 16;
  static constexpr double kCardHeight = 220;  // below it a card lays itself out compactly

  int columns = 2;
  double cellWidth = 0;
  double aspectRatio = 0;  // width / height, kept within 0.55 … 0.95

  double cellHeight() const { return aspectRatio > 0 ? cellWidth / aspectRatio : 0; }
  static bool isCompact(double cellHeight) { return cellHeight < kCardHeight; }

  static PosGridLayout forWidth(double width);
};

}  // namespace quellix
