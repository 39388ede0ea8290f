#pragma once
// Sheet units to pixels and points. Widths are in characters of the default font (about
// 7 pixels each at 100 %), heights and font sizes in points at 96 dots per inch, so a
// sheet looks the same on every screen and prints as it shows at 100 %.
namespace orlimet {

class Sheet;

// The sheet's default width counts characters without the cell padding (8.43 = 64 px).
int columnWidthPixels(double characters, int zoomPercent);
// A width stored with a column in a file already includes the 5 pixels of padding.
int storedColumnWidthPixels(double width, int zoomPercent);
int rowHeightPixels(double points, int zoomPercent);
// Font size in pixels for a size in points; at least 1.
int fontPixels(double points, int zoomPercent);

constexpr int kMinZoomPercent = 10;
constexpr int kMaxZoomPercent = 400;
int clampZoom(int percent);

// A column or row the grid does not show: marked hidden, or sized 0.
bool isColumnHidden(const Sheet& sheet, int col);
bool isRowHidden(const Sheet& sheet, int row);
// Width and height at 100 % in pixels, as the grid lays them out; 0 when hidden.
int columnPixels(const Sheet& sheet, int col);
int rowPixels(const Sheet& sheet, int row);
// Points of a pixel at 96 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

} // namespace orlimet
