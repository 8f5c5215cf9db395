#pragma once
// The dataset of one tab and everything computed from it, without any widget: loaded and displayed
// series, names, calculation steps, the index series and its map, view and full ranges, the current
// line, the statistics of the series list and its cell texts. The Qt tab page owns or derives from
// it and shows what it holds; calls back into windows go through SGTabHost.
//
// Invariants kept by the member functions:
// 1. m_rawSeries, m_displayedSeries, m_steps, m_names and m_seriesList have one entry per series,
//    in series order; after a statistics pass so have the seven m_stat* lists.
// 2. After every load, paste and addition every raw and displayed series holds m_sampleCount
//    samples.
// 3. m_indexX holds one strictly increasing x value per sample (1, 2, ..., n for the default index)
//    and m_indexMap maps each of them to its position.
// 4. A file column taken as index is not among the series.
//
// Threads: everything runs on the user-interface thread; m_updating and m_busy are shared with the
// live-update worker.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/series_statistics.h"
#include "core/calc_step.h"
#include "core/sample_buffer.h"
#include "tab/index_series.h"
#include "tab/live_update_reader.h"
#include "tab/live_update_state.h"
#include "tab/series_colors.h"
#include "tab/tab_host.h"
#include "tab/view_range.h"

namespace tab {

inline constexpr int kDefaultSampleCount = 100;
// The x axis label of the default index (the page template's text; the same in every language).
inline constexpr wchar_t kDefaultIndexLabel[] = L"Index";

// Series-list columns.
enum eSeriesListColumn : int {
  eColumnCheck = 0,
  eColumnNumber = 1,
  eColumnName = 2,
  eColumnMinimum = 3,
  eColumnMaximum = 4,
  eColumnMean = 5,
  eColumnPeakToValley = 6,
  eColumnStdDev = 7,
  eColumnCurrent = 8,
  eColumnDeltaCurrent = 9,
  eColumnCalculation = 10,
  eColumnDelete = 11,
  kSeriesListColumnCount = 12,
};

// One row of the series list: its check box and the texts of its columns.
struct SeriesListRow {
  bool checked = true;
  std::array<std::wstring, kSeriesListColumnCount> texts;
};

// The four range edits.
enum class RangeEdit { XMin, XMax, YMax, YMin };

// What a left press inside the plot started.
enum class LeftPress { Nothing, ZoomRectangle, CurrentLine };

// Kinds of CreateSeries.
inline constexpr int kCreateConstant = 0;
inline constexpr int kCreateCounter = 1;
inline constexpr int kCreateCopy = 2;

class SGTabModel {
 public:
  // A new tab: no file, no series, index 1..100, ranges 0..100. xScale and xOffset are the main
  // window's x display scale and offset (shown x = x * scale + offset).
  explicit SGTabModel(SGTabHost* host = nullptr, double xScale = 1.0, double xOffset = 0.0);
  virtual ~SGTabModel() = default;
  SGTabModel(const SGTabModel&) = delete;
  SGTabModel& operator=(const SGTabModel&) = delete;

  void SetHost(SGTabHost* host) { m_host = host; }
  SGTabHost* Host() const { return m_host; }
  // The plot's client size in pixels; the view arithmetic maps through it.
  void SetPlotSize(int width, int height);

  // --- dataset ---
  // Empties the tab: no file, no series, ranges 0..100, no gesture open. Keeps m_sampleCount and
  // the index series, which the next load or paste sets anew.
  void Reset();
  // Index 1..n and its map.
  void SetDefaultIndex(int n);
  // Cuts every series, the index and its map to the shortest raw series; m_sampleCount := that
  // length, or 100 without series. Nothing is lengthened.
  void TruncateToCommonLength();
  // Appends one checked series without steps; a shorter one cuts the others, a longer one is cut.
  void AddSeries(std::vector<double> samples, std::wstring name);
  void AddSeries(core::SampleBuffer samples, std::wstring name);
  // Default index for the first sequence's length, then every sequence in order, then the full
  // view. Nothing happens for an empty list.
  void AddSeriesSet(std::vector<std::vector<double>> sequences, std::vector<std::wstring> names);
  // Appends an unnamed series of m_sampleCount samples: kind 0 every sample value; kind 1 a counter
  // from 0 (value 0) or 1 (any other value); kind 2 a copy of the displayed samples of series
  // trunc(value), or zeros for -1. A copy of a missing series (or NaN), and any other kind, do nothing.
  void CreateSeries(int kind, double value);
  // Removes series i everywhere, renumbers the later rows and keeps the view where it was.
  void RemoveSeries(unsigned i);
  // Whether closing the tab would lose work (no file: any series; else steps, or a series count
  // that differs from the load's).
  bool IsDataChanged() const;
  // Option 6 decides whether to ask (2 always, 1 when IsDataChanged, 0 never); true = go on.
  bool ConfirmDiscardChanges();

  // --- loading ---
  // Imports path into the tab. False without any effect while another load runs; false for a file
  // that cannot be read or yields no samples, which leaves the tab empty. The path enters the
  // recent-files list in any case.
  bool LoadFile(const std::wstring& path, bool startUpdating);
  // Turns the imported columns in m_rawSeries/m_names/m_columnKinds into the tab's series: common
  // length, index column, strictly increasing index, list rows, full view. Returns the load result.
  bool RebuildAfterLoad(bool loadResult, bool startUpdating);
  // Open File after the file dialog: asks ConfirmDiscardChanges, pushes an undo snapshot, loads.
  bool OpenFile(const std::wstring& path);
  // F5 and index-option changes: loads the open file again, with no question and no snapshot.
  bool Reload();
  // Whether the change of optionId asks for a reload: an index option (10 or 11) whose value
  // differs from the one the data were loaded with, or any value before the first load.
  bool ReloadsForOption(int optionId) const;
  // Records options 10 and 11 as the tab's data now stand for them (after a load or a restore).
  void RememberIndexOptions();
  // The next or previous file of the open file's folder, names sorted; a file that fails is
  // skipped; after failures only, the file that was open is loaded again.
  void OnNextFile();
  void OnPreviousFile();
  bool HasFile() const;

  // --- live update (tab/live_update_apply.cpp) ---
  // Whether the open file can be followed: a file is open and it is no MAT file.
  bool CanFollowFile() const;
  // What a worker that starts following the open file needs to know.
  FollowedFile FollowedFileNow() const;
  // One update step's chunk: drops every calculation step, appends the values, cuts to the common
  // length, refreshes ranges, statistics and view. True when the data or the steps changed.
  bool ApplyUpdateChunk(const UpdateChunk& chunk);
  // A file opened to be followed that does not load yet (a header, too few lines): it stays the
  // tab's file and is watched until it loads; false (nothing changes) when it is no regular file.
  bool AwaitLoadableFile(const std::wstring& path);

  // --- view ---
  int XToIndex(double x) const;
  // Keeps the view valid and inside the full ranges (typed: a typed y range may lie up to 50 full
  // spans beyond), then refreshes the range texts.
  void ClampView(bool typed);
  void PanByPixels(int dx, int dy);
  bool IsViewZoomed() const;
  void OnZoomOut();
  // The current line from its pixel (keepIndex false) or its sample (true), list columns 8 and 9.
  void UpdateCursor(bool keepIndex, bool updateHeader);
  void DrawCoordinates();
  // Mouse gestures inside the plot, at plot pixels.
  LeftPress PressLeftInPlot(PixelPoint p);
  void MoveMouseInPlot(PixelPoint p);
  void ReleaseLeftInPlot(PixelPoint p, bool ctrl);
  void PressRightInPlot(PixelPoint p);
  void ReleaseRightInPlot(PixelPoint p);
  // A wheel turn with the pointer over the plot; zooms about the last mouse point.
  void OnWheelInPlot(int wheelDelta);
  // Arrow keys of the plot: moves the current sample by step, kept inside the samples.
  void MoveCurrentIndex(int step);
  // Enter in a range edit: its text in shown units (x edits: a time of day when it holds ":").
  void ApplyTypedBound(RangeEdit edit, const std::wstring& text);
  // The same for a number already read (x in shown units).
  void ApplyShownBound(RangeEdit edit, double value);
  // The display text of a bound or label; indexValue asks for the time-of-day form when the index
  // is a file column and option 11 is set. No scale or offset is applied here.
  std::wstring FormatValue(double value, bool indexValue) const;
  // The texts of the range edits and of grid label i of count (x labels with scale and offset).
  std::wstring RangeEditText(RangeEdit edit) const;
  std::wstring XGridLabelText(int i, int count) const;
  std::wstring YGridLabelText(int i, int count) const;
  void UpdateAxisLabels();

  // --- series list and statistics ---
  // Statistics of the visible range into the lists and columns 2 to 7; with resetRanges also the
  // full ranges and the view.
  void UpdateStatistics(bool resetRanges);
  // Rewrites the Minimum and Maximum cells from the statistics lists, for a changed x value form.
  void UpdateExtremeTexts();
  // After values or check states changed: new full ranges over the whole x range, statistics over
  // the visible range; the view follows the full ranges when it was not zoomed.
  void RefreshRanges();
  // A row's check box; a change updates the header box, the ranges and the view.
  void SetSeriesChecked(unsigned i, bool checked);
  // The header box: flips it and sets every row to it.
  void ToggleAllChecks();
  bool IsSeriesChecked(size_t i) const { return i < m_seriesList.size() && m_seriesList[i].checked; }

  // --- calculation steps (tab_calculation.cpp) ---
  // Displayed series [row] := the loaded one with every step applied in order, the progress bar
  // at each step's share; "*" in column 10 when the series has steps.
  void RecalculateSeries(int row);
  // Shading and the start-up and run-off marks of the selected series' last step; the Abbott flag
  // and the grid labels follow.
  void UpdateRoughnessMarks();
  // True while RecalculateSeries runs: nothing may start another one or close the tab.
  bool IsCalculating() const { return m_calculating; }

  // --- members (names shared with the widget layer) ---
  // gestures
  PixelPoint m_zoomStart{-1, -1};
  PixelPoint m_zoomEnd{0, 0};
  PixelPoint m_panStart{-1, -1};
  PixelPoint m_lastMouse{-1, -1};
  std::wstring m_readout;
  // view and full ranges
  double m_viewXMin = 0.0, m_viewXMax = 100.0;
  int m_visibleFirst = 0, m_visibleLast = 100;
  double m_viewYMax = 100.0, m_viewYMin = 0.0;
  bool m_ctrlDown = false, m_shiftDown = false;
  double m_checkedMax = 0.0, m_checkedMin = 0.0;
  int m_sampleCount = kDefaultSampleCount;
  double m_fullXMin = 0.0, m_fullXMax = 100.0;
  double m_fullYMax = 100.0, m_fullYMin = 0.0;
  // current line
  int m_currentLinePx = 0;
  int m_currentIndex = 0;
  double m_currentX = 0.0;
  bool m_draggingCurrentLine = false;
  int m_selectedSeries = -1;
  // texts
  std::wstring m_xAxisLabel, m_yAxisLabel;
  std::wstring m_title;
  bool m_skipStepsInPrint = false;
  std::wstring m_fileName;
  std::wstring m_fileLabel;
  std::wstring m_indexLabel = kDefaultIndexLabel;
  // live updating and painting
  std::atomic<bool> m_updating{false};
  std::atomic<bool> m_busy{false};
  // roughness shading
  bool m_shade = false;
  bool m_abbottShown = false;
  int m_startUpMark = 0, m_runOffMark = 0;
  // file and index
  int m_seriesCountAtLoad = 0;
  double m_xScale = 1.0, m_xOffset = 0.0;
  int m_indexColumn = 0;  // 1-based file column of the index; 0 for the default index
  // Options 10 and 11 as the last index choice read them; empty before it.
  std::optional<int> m_loadedIndexSeriesOption, m_loadedIndexFormatOption;
  std::wstring m_indexName;
  bool m_loading = false;
  int64_t m_fileEndPosition = 0;
  LiveUpdateState m_live;
  // series
  // The loaded and the displayed samples share one buffer until a step gives the displayed series
  // samples of its own; nobody changes a buffer in place.
  std::vector<core::SampleBuffer> m_rawSeries;
  std::vector<core::SampleBuffer> m_displayedSeries;
  std::vector<double> m_statMax;
  std::vector<int> m_statMaxIndex;
  std::vector<double> m_statMin;
  std::vector<int> m_statMinIndex;
  std::vector<double> m_statMean;
  std::vector<double> m_statPeakToValley;
  std::vector<double> m_statStdDev;
  std::vector<std::vector<core::CalcStep>> m_steps;
  std::vector<std::wstring> m_names;
  std::vector<int> m_columnKinds;
  std::vector<double> m_indexX;
  IndexMap m_indexMap;
  // series list
  std::vector<SeriesListRow> m_seriesList;
  bool m_headerAllChecked = true;  // the header box: all rows checked (image 2) or not (image 1)
  std::wstring m_currentColumnHeading;

 protected:
  SGTabHost* m_host = nullptr;
  int m_plotWidth = 0;
  int m_plotHeight = 0;
  bool m_calculating = false;

 private:
  ViewRange View() const { return {m_viewXMin, m_viewXMax, m_viewYMax, m_viewYMin}; }
  ViewRange FullRange() const { return {m_fullXMin, m_fullXMax, m_fullYMax, m_fullYMin}; }
  void SetView(const ViewRange& v);
  void ViewToFullRanges() { SetView(FullRange()); }
  void AppendListRow(size_t series);
  void UpdateHeaderCheck();
  void ClearStatistics();
  // The statistics of the visible range into the lists and columns 2 to 7; with resetRanges also
  // the full y range from the checked series' valid extremes, and the view.
  void ShowStatistics(std::span<const calc::SeriesStatistics> stats, std::span<const SeriesExtremes> extremes,
                      bool resetRanges);
  void ExtendStatistics(size_t previousCount);
  void RemoveStatisticsEntry(size_t i);
  void ChooseIndexSeries();
  bool TryNeighbourFile(const std::wstring& path, bool& refused);
  void ReloadAfterFailures(const std::wstring& previous);
  std::wstring ExtremeText(double value, int index) const;
};

}  // namespace tab
