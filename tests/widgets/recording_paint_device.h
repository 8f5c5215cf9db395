/*
 * Collects paint operations in a list that tests can read back afterwards. A QPainter opened on
 * the device gets its engine from paintEngine(), reports pen and brush changes through
 * updateState(), and then sends primitives to the draw methods. These append one entry per
 * primitive through Add(), which copies the pen and brush current at that moment. The list grows
 * across painters until Clear() empties it.
 */
#pragma once
// A paint device that records what a QPainter draws instead of rasterising it: lines, rectangles,
// ellipses, points, polygons and texts, each with the pen and brush it was drawn with. Rendering
// tests count and inspect these calls.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <algorithm>
#include <vector>

namespace widget_test {

// The kind decides which fields hold data: Line fills line, Rect and Ellipse fill rect, Point
// fills point, Text fills point and text, and Polygon fills only polygonPoints. The rest keep
// their defaults.
struct DrawCall {
  enum Kind { Line, Rect, Ellipse, Point, Polygon, Text };
  Kind kind = Line;
  QPen pen;
  QBrush brush;
  QLineF line;
  QRectF rect;
  QPointF point;
  QString text;
  int polygonPoints = 0;
};

class RecordingPaintEngine : public QPaintEngine {
 public:
  // Claiming every feature keeps QPainter from breaking primitives down into simpler ones for the
  // engine.
  RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  // Only properties flagged dirty are taken over, so a pen set once stays in force for later calls
  // until it changes.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
    if (state.state() & QPaintEngine::DirtyBrush) brush_ = state.brush();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Line).line = QLineF(lines[i]);
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Line).line = lines[i];
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Rect).rect = QRectF(rects[i]);
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Rect).rect = rects[i];
  }
  void drawEllipse(const QRectF& r) override { Add(DrawCall::Ellipse).rect = r; }
  void drawEllipse(const QRect& r) override { Add(DrawCall::Ellipse).rect = QRectF(r); }
  void drawPoints(const QPointF* points, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Point).point = points[i];
  }
  void drawPoints(const QPoint* points, int count) override {
    for (int i = 0; i < count; ++i) Add(DrawCall::Point).point = QPointF(points[i]);
  }
  // The mode is dropped, so open polylines are recorded as Polygon too; five points give one call
  // with polygonPoints 5.
  void drawPolygon(const QPointF*, int count, PolygonDrawMode) override { Add(DrawCall::Polygon).polygonPoints = count; }
  void drawPolygon(const QPoint*, int count, PolygonDrawMode) override { Add(DrawCall::Polygon).polygonPoints = count; }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    DrawCall& c = Add(DrawCall::Text);
    c.point = p;
    c.text = item.text();
  }
  // Paths leave no entry in the list.
  void drawPath(const QPainterPath&) override {}

  std::vector<DrawCall> calls;

 private:
  // The returned reference holds only until the next Add(), because push_back may move the
  // vector's storage.
  DrawCall& Add(DrawCall::Kind kind) {
    DrawCall c;
    c.kind = kind;
    c.pen = pen_;
    c.brush = brush_;
    calls.push_back(c);
    return calls.back();
  }
  QPen pen_;
  QBrush brush_;
};

class RecordingPaintDevice : public QPaintDevice {
 public:
  RecordingPaintDevice(int width, int height) : width_(width), height_(height) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<DrawCall>& Calls() const { return engine_.calls; }
  void Clear() { engine_.calls.clear(); }

  // Calls of one kind, optionally only those whose pen has colour c.
  std::vector<DrawCall> Of(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    std::copy_if(engine_.calls.begin(), engine_.calls.end(), std::back_inserter(out),
                 [kind](const DrawCall& c) { return c.kind == kind; });
    return out;
  }
  // A NoPen pen still carries a colour, so the style is tested as well; otherwise borderless fills
  // could count as outlines.
  size_t Count(DrawCall::Kind kind, QColor penColour) const {
    return static_cast<size_t>(std::count_if(engine_.calls.begin(), engine_.calls.end(), [&](const DrawCall& c) {
      return c.kind == kind && c.pen.style() != Qt::NoPen && c.pen.color() == penColour;
    }));
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        // Millimetres at 96 dpi in whole numbers, matching the dpi below: 960 pixels give 254 mm,
        // and 100 give 26.
        return width_ * 254 / 960;
      case PdmHeightMM:
        return height_ * 254 / 960;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // A ratio of 1 in Qt's fixed-point form.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  int width_, height_;
  // Mutable because the const paintEngine() must hand out a non-const pointer.
  mutable RecordingPaintEngine engine_;
};

}  // namespace widget_test
