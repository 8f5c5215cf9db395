#pragma once
// The page of one dataset tab: a Qt widget over the tab model (tab/tab_model.h). It places the
// controls of the tab's template in pixels, shows the model in the plot, the range edits, the grid
// labels and the series list, and turns mouse, wheel, keys and buttons into model calls. The model
// calls back through SGTabHost; the page answers the widget callbacks itself and hands the main
// window's ones (undo snapshot, recent menus, questions) to its SGTabWindowHost.
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "core/callback.h"
#include "tab/live_update_worker.h"
#include "tab/tab_model.h"
#include "tab/widgets/tab_window_host.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QPushButton;
class SGDataPictureControl;
class SGSeriesListControl;
class PrintWorker;

class CSGTabDialog : public QWidget,
                     public tab::SGTabHost,
                     public calc::SGCalcProgressInterface,
                     public core::CallbackObject {
  Q_OBJECT

 public:
  // When the page builds its controls: at once, or when it first comes into view (or a caller
  // asks for one of them). A window of thousands of tabs shows one page at a time; until then a
  // page is its model alone, and what its controls would show is read from the model when they
  // are built.
  enum class Controls { Now, WhenShown };
  // host may be null (no main window: undo snapshots, recent menus and closing are skipped, and
  // questions are answered "go on").
  explicit CSGTabDialog(SGTabWindowHost* host, QWidget* parent = nullptr, Controls controls = Controls::Now);
  ~CSGTabDialog() override;

  tab::SGTabModel& Model() { return *m_model; }
  const tab::SGTabModel& Model() const { return *m_model; }

  // --- operations of the main window ---
  // Imports path into the tab (the previous content goes); true when the import succeeded.
  bool LoadFile(const std::wstring& path, bool startUpdating = false);
  // Asks, as option 6 requires, whether the tab's content may be discarded; true = go on.
  bool ConfirmDiscardChanges();
  // Open File: file dialog, confirmation, undo snapshot, load.
  void OnOpenFile();
  // Moves the grid labels after the page changed its size or place.
  void RepositionGridLabels();
  // Builds the controls now, if they are not built yet.
  void EnsureControls();
  bool HasControls() const { return m_controlsBuilt; }

  // --- commands of the tab's own buttons ---
  void OnZoomOut();
  void OnCloseButton();
  void OnPreviousFile();
  void OnNextFile();
  // A row's edit button: the calculation dialog's passes over the series' steps
  // (tab_dialog_steps.cpp).
  void OnEditSteps(size_t row);
  // Export...: the export dialog, then a file, a new tab, another tab or a print.
  void OnExport();

  // --- exports (tab_dialog_export.cpp) ---
  // The checked series over the visible rows as a text table (Ctrl+C takes it too).
  std::wstring GetVisibleDataText() const;
  // The checked series of the visible rows into a new tab; nothing without checked series.
  void ExportToNewTab();
  // The same rows appended to the dataset tab at index (this tab included); an index outside the
  // tab list does nothing.
  void ExportToTab(int index);
  // Export to file: the save dialog, then a MAT file (extension exactly "mat") or the text table.
  void ExportToFile();
  SGTabWindowHost* WindowHost() const { return m_windowHost; }

  // --- printing (tab_dialog_print.cpp) ---
  // The print dialog, then a worker that prints a copy of the tab; a previous worker is waited for
  // first (up to 2 s, then left to finish alone).
  void StartPrint();
  // Ends the tab's hold on its print worker: its exit code, 0 without one, or
  // PrintWorker::kStillRunning when it was left running.
  unsigned StopPrintThread();

  // --- live update (tab_dialog_updating.cpp) ---
  // Button 1029: off -> undo snapshot, reload taking whole lines, follow; on -> stop.
  void OnToggleUpdating();
  // Switches following of the open file on or off (nothing without a file or for a MAT file).
  void ToggleUpdating();
  // One step by hand (F6), on the GUI thread; nothing while a worker follows the file or when the
  // series count differs from the load's.
  void UpdateFromFile();
  bool IsUpdating() const { return m_model->m_updating; }
  // At exit: every tab is told to stop before any waits for its worker.
  void SignalStopUpdating();
  // Series are about to be added to this tab: a file it follows no longer fits them, so updating
  // stops with the stop line and a warning.
  void StopUpdatingForAddedSeries();

  // --- drawing ---
  // The plot into any paint device (screen, image, printer) within plotRect; print selects the
  // printed pens and leaves out the screen-only parts (read-out, zoom rectangle, current line).
  void DrawPlot(QPainter& painter, const QRect& plotRect, bool print) const;
  // The plot's client rectangle (left = top = 0).
  QRect PlotRect() const;

  // --- controls, for the layout of the main window and for tests ---
  // (Each builds the controls first.)
  SGDataPictureControl* Plot() const { return Built().m_plot; }
  SGSeriesListControl* SeriesList() const { return Built().m_seriesList; }
  QLineEdit* RangeEdit(tab::RangeEdit edit) const;
  QFrame* SplitterLine() const { return Built().m_splitterLine; }
  const std::vector<QLabel*>& XGridLabels() const { return Built().m_xGridLabels; }
  const std::vector<QLabel*>& YGridLabels() const { return Built().m_yGridLabels; }
  QPushButton* EditButton(size_t row) const {
    return row < Built().m_editButtons.size() ? m_editButtons[row] : nullptr;
  }
  QPushButton* UpdatingButton() const { return Built().m_updatingButton; }
  QPushButton* DeleteButton(size_t row) const {
    return row < Built().m_deleteButtons.size() ? m_deleteButtons[row] : nullptr;
  }

  // --- tab::SGTabHost ---
  void PushUndoState() override;
  void UpdateRecentMenus() override;
  bool AskYesNo(const std::wstring& question) override;
  void Redraw() override;
  void SeriesRowsChanged() override;
  void AxisLabelsChanged() override;
  void SetWaitCursor(bool on) override;
  void FocusPlot() override;
  void StartUpdating() override;
  void ShowProgress(bool on) override;
  calc::SGCalcProgressInterface* CalcProgress() override { return this; }
  void GridLabelsChanged() override;
  void StopUpdating() override;
  tab::ImportedFile ImportFile(const std::wstring& path, bool wholeLinesOnly) override;  // tab_dialog_loading.cpp

  // --- calc::SGCalcProgressInterface ---
  void SetProgress(int percent) override;

  // --- core::CallbackObject: option changed (16), series-list column shown or hidden (17) ---
  void OnCallback(int event, int64_t value) override;

  // --- view operations used by the plot control and the series list ---
  void CreateGridLabels(bool shade);
  void UpdateAxisLabels();
  void PlaceRowButtons();
  void SaveColumnWidths();
  void UpdateButtons();
  // Mouse and wheel over the plot, in plot pixels; ctrl = the Ctrl key is held.
  void PlotMousePress(Qt::MouseButton button, QPoint p);
  void PlotMouseMove(QPoint p);
  void PlotMouseRelease(Qt::MouseButton button, QPoint p, bool ctrl);
  void PlotWheel(int delta);
  // Arrow keys of the plot: -1 left, +1 right.
  void PlotArrowKey(int step);
  // Moves the boundary between plot and list to client y (a splitter drag, or the stored position
  // after a size change); nothing when the plot would be lower than 150 or the list than 40 pixels.
  void MoveSplitter(int y);

  // --- keyboard, paste, macros and new series (tab_dialog_keys.cpp) ---
  // Every key and double click meant for the tab or one of its controls, before it is dispatched;
  // true when it was handled and goes no further.
  bool PreTranslateMessage(QObject* target, QEvent* event);
  // Ctrl+V: the clipboard's text replaces the dataset, when the discard question agrees.
  bool PasteFromClipboard();
  // Ctrl+1..9, Ctrl+0: one undo snapshot, then the macro of slot 0..9.
  void RunMacroKey(int slot);
  // Add...: the new-series dialog, then the series it asks for.
  void OnAddSeries();

 signals:
  // The series, their values or the open file changed (menu states may follow).
  void contentChanged();

 protected:
  bool event(QEvent* event) override;  // tab_dialog_loading.cpp
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const CSGTabDialog& Built() const {
    const_cast<CSGTabDialog*>(this)->EnsureControls();
    return *this;
  }
  void BuildControls();
  void LayoutForSize(QSize size);
  void ApplyTypedEdit(tab::RangeEdit edit);
  void RebuildRowButtons();
  void RetireRowButton(QPushButton* button);  // hidden at once, deleted once its click is done
  void OnDeleteSeries(size_t row);
  bool NearSplitter(QPoint p) const;
  void InstallKeyFilter(QObject* object);
  void OnIndexOptionChanged();
  void OnIndexFormatChanged();
  void OnUpdateChunk(const std::shared_ptr<tab::UpdateChunk>& chunk);
  void StopUpdateWorker();
  void EndUpdating();
  void LogUpdating(const char* key, const char* what) const;

  SGTabWindowHost* m_windowHost = nullptr;
  std::unique_ptr<tab::SGTabModel> m_model;
  bool m_controlsBuilt = false;
  bool m_progressShown = false;  // a calculation shows the bar (also before the controls exist)
  bool m_importing = false;
  bool m_deleteOnceLoaded = false;  // a close came during a load
  void DeleteOnceLoaded();

  SGDataPictureControl* m_plot = nullptr;
  QLineEdit* m_editYMax = nullptr;
  QLineEdit* m_editYMin = nullptr;
  QLineEdit* m_editXMin = nullptr;
  QLineEdit* m_editXMax = nullptr;
  QProgressBar* m_progress = nullptr;
  SGSeriesListControl* m_seriesList = nullptr;
  QPushButton* m_previousButton = nullptr;
  QPushButton* m_openButton = nullptr;
  QPushButton* m_nextButton = nullptr;
  QPushButton* m_updatingButton = nullptr;
  QLabel* m_fileLabel = nullptr;
  QPushButton* m_zoomOutButton = nullptr;
  QPushButton* m_addButton = nullptr;
  QPushButton* m_exportButton = nullptr;
  QPushButton* m_closeButton = nullptr;
  QFrame* m_splitterLine = nullptr;
  QLabel* m_indexLabel = nullptr;

  std::vector<QPushButton*> m_editButtons;
  std::vector<QPushButton*> m_deleteButtons;
  std::vector<QLabel*> m_xGridLabels;
  std::vector<QLabel*> m_yGridLabels;
  QSize m_lastClientSize{-1, -1};
  int m_splitterDragY = -1;  // client y of the splitter line while it is moved
  int m_splitterPressY = -1;  // where the drag began; a drag that moved nothing writes nothing
  bool m_draggingSplitter = false;
  bool m_waitCursor = false;
  bool m_runningMacro = false;  // the macro's one snapshot covers the steps' own ones
  std::shared_ptr<PrintWorker> m_printThread;
  QElapsedTimer m_progressEvents;   // since events were last processed during a calculation
  QElapsedTimer m_progressBarDrawn;  // since the bar last took a new value
  // live update
  std::unique_ptr<tab::LiveUpdateWorker> m_updateThread;
  uint64_t m_updateWorkers = 0;     // ids of the workers started so far
  uint64_t m_updateGeneration = 0;  // the model's load generation the worker follows
  bool m_applyingUpdate = false;    // a step's refresh takes no focus and shows no wait cursor
};
