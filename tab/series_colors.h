#pragma once
// The 27 colours of a tab's series. Series i uses colour i modulo 27, so colours follow positions.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tab {

struct RgbColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const RgbColor&) const = default;
};

inline constexpr size_t kSeriesColorCount = 27;
// Grey stands three times.
inline constexpr std::array<RgbColor, kSeriesColorCount> kSeriesColors = {{
    {0, 0, 0},     {255, 0, 0},   {0, 0, 255},   {0, 139, 0},     {255, 0, 255},  {0, 191, 191},
    {255, 191, 0}, {192, 0, 0},   {128, 128, 128}, {0, 255, 0},   {255, 153, 0},  {153, 0, 255},
    {0, 139, 83},  {255, 0, 102}, {0, 76, 191},  {166, 255, 0},   {192, 115, 0},  {128, 128, 128},
    {0, 255, 153}, {204, 255, 0}, {255, 0, 204}, {0, 111, 139},   {38, 0, 191},   {13, 255, 0},
    {154, 192, 0}, {128, 128, 128}, {0, 204, 255},
}};

inline RgbColor SeriesColor(size_t series) { return kSeriesColors[series % kSeriesColorCount]; }

}  // namespace tab
