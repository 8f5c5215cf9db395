#pragma once
// Drawing of a tab's plot with a QPainter, so that the same code paints the screen, an image and a
// printed page: background, grid, roughness shading and overlays, the checked series, the
// coordinate read-out, the zoom rectangle, the current line and its cursor marks.
//
// Pixel rules: rectangles are given as left, top, right, bottom (right and bottom exclusive, as the
// plot's client rectangle is); series y pixels count down from the rectangle's bottom less 2.
#include <QColor>
#include <QRect>
#include <QString>
#include <span>
#include <vector>

#include "core/calc_step.h"
#include "tab/tab_model.h"

class QFontMetrics;
class QPainter;

// Option values that the plot reads when it paints (display settings, options 1, 2, 3, 4, 7, 9).
struct PlotOptions {
  int displayGrid = 0;     // 0 all lines, 1 only every fifth (major) line, 2 no grid
  int gridSectionsX = 10;  // major sections across
  int gridSectionsY = 5;   // major sections down
  int lineWidth = 1;       // 0 draws marks only
  bool hideCurrentLine = false;
  int pointWeight = 1;
  int printPenWidth = 5;  // the printed pens of width 5 at 600 dpi, scaled by the printer's resolution
  static PlotOptions FromSettings();
};

// Widest pen and largest mark radius drawn, in pixels: a huge option value must not stall painting.
inline constexpr int kMaxLineWidthPx = 20;
inline constexpr int kMaxPointWeightPx = 20;

// Sections that a grid of `sections` major sections over `pixels` gets: every grid line (five per
// section) must fall on a pixel of its own, so at most pixels / 5 sections are drawn.
int LimitedGridSections(int sections, int pixels);

// Screen pen width of option 4: 0 (and below) gives a one-pixel pen; at most kMaxLineWidthPx.
int ScreenLineWidth(int option);

QColor ToQColor(tab::RgbColor c);

// Series indices in drawing order: list order, with the selected series (when it names one) last.
std::vector<size_t> DrawingOrder(size_t seriesCount, int selectedSeries);

// The whole plot of model within rect.
void DrawPlot(QPainter& painter, const tab::SGTabModel& model, const QRect& rect, bool print, const PlotOptions& options);

// One series: samples over x (the index series), visible sample range first..last (both included),
// view ranges, the rectangle to draw in, colour, print, connect (lines between samples), weight
// (mark radius; 1 without lines is one pixel per sample). One pass over the visible samples; per
// pixel column only what extends the column's drawn vertical extent is drawn. Invalid samples get
// no mark and break the line.
void DrawSeries(std::span<const double> samples, std::span<const double> x, const std::vector<core::CalcStep>& steps,
                double xMin, double xMax, int first, int last, double yMax, double yMin, QRect rect, QPainter& painter,
                QColor colour, bool print, bool connect, int weight);

// The roughness marks of one series whose last step is a waviness, roughness, Lambda-S or Abbott
// step: the section lines with their labels and, for the Abbott curve, its two hatched triangles.
// Sample positions become x through the index series x.
void DrawRoughnessOverlay(std::span<const double> samples, std::span<const double> x,
                          const std::vector<core::CalcStep>& steps, double xMin, double xMax, double yMax, double yMin,
                          QRect rect, QPainter& painter, QColor colour, bool print, int printPenWidth = 5);

// Shortens text with "..." until text plus a margin of eight blanks fits width, removing the
// character before the "..."; stops when the text is empty.
void FitTextToWidth(QString& text, int width, const QFontMetrics& metrics);
