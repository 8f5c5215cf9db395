// The tab page: controls of the tab's template in pixels, their layout, and the model's host.
#include "tab/widgets/tab_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "tab/value_text.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/dialog_units.h"
#include "tab/widgets/plot_renderer.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/series_list_control.h"

namespace {

constexpr int kStringEdit = 1014;
constexpr int kStringExport = 1121;
constexpr int kStringCreate = 1144;
constexpr int kStringZoomOut = 1120;
constexpr int kStringClose = 1122;
constexpr int kStringOpenFile = 1119;
constexpr int kStringEnableUpdating = 1133;
constexpr int kStringDisableUpdating = 1134;
constexpr int kStringDeleteButton = 1261;
constexpr int kStringConfirmDeleteSeries = 1262;

// Both minimums are pixels. MoveSplitter refuses a position that would leave the plot or the list
// lower than its own; LayoutForSize also raises a plot found below 150.
constexpr int kMinPlotHeight = 150;
constexpr int kMinListHeight = 40;

QString Text(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }
// Windows marks the access key with "&", Qt too; a doubled one stays a literal ampersand.
QString ButtonText(int id) { return Text(id); }

int Option(int id) { return core::GetDisplayDataset().GetOption(id); }

// The width a push button needs to show the widest of texts whole (access-key marks take no room).
int ButtonWidthFor(const QPushButton& button, const QStringList& texts) {
  const QStyle* style = button.style();
  // Margin and frame are counted twice, once for each side of the text.
  const int frame = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                         style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, button.fontMetrics().size(Qt::TextShowMnemonic, text).width());
  return widest + frame;
}

// The template's button widths hold their texts in the system font they were made for; a wider
// text widens its button. The left group grows to the right and the right group to the left, each
// button keeping the template's gap to its neighbour, and the file label between them gives up the
// room.
using ButtonTexts = std::vector<std::pair<QPushButton*, QStringList>>;
// The geometry the widgets have on entry counts as the template's, so the row has to be placed
// first. Each loop keeps the neighbour's old and new rectangle: the old pair gives the gap to
// keep, the new one the edge to keep it from.
void FitButtonRow(const ButtonTexts& left, QLabel* label, const ButtonTexts& right) {
  const QRect labelTemplate = label->geometry();
  QRect previous, previousTemplate;
  for (const auto& [button, texts] : left) {
    const QRect original = button->geometry();
    QRect r = original;
    // The outermost button has no neighbour yet (an invalid QRect) and keeps its place. Example: a
    // neighbour at 10 to 59 with this button at 64 gives a step of 5; widened to end at 79, it
    // pushes this button to 84.
    if (previous.isValid()) r.moveLeft(std::max(original.left(), previous.right() + (original.left() - previousTemplate.right())));
    r.setWidth(std::max(original.width(), ButtonWidthFor(*button, texts)));
    button->setGeometry(r);
    previous = r;
    previousTemplate = original;
  }
  QRect labelRect = labelTemplate;
  if (previous.isValid()) labelRect.setLeft(std::max(labelTemplate.left(), previous.right() + (labelTemplate.left() - previousTemplate.right())));
  QRect next, nextTemplate;
  // Walked from the last button inwards, because the right group is anchored at its right end and
  // each button needs its right neighbour's final place.
  for (auto it = right.rbegin(); it != right.rend(); ++it) {
    QPushButton* button = it->first;
    const QRect original = button->geometry();
    QRect r = original;
    if (next.isValid()) r.moveRight(std::min(original.right(), next.left() - (nextTemplate.left() - original.right())));
    // QRect's right edge is left + width - 1, hence the + 1: a right edge of 499 and a width of 60
    // give a left edge of 440. The right edge is settled first, so extra width goes to the left.
    r.setLeft(r.right() + 1 - std::max(original.width(), ButtonWidthFor(*button, it->second)));
    button->setGeometry(r);
    next = r;
    nextTemplate = original;
  }
  if (next.isValid()) labelRect.setRight(std::min(labelTemplate.right(), next.left() - (nextTemplate.left() - labelTemplate.right())));
  label->setGeometry(labelRect);
}

void Translate(QWidget* w, int dx, int dy) { w->move(w->pos() + QPoint(dx, dy)); }
void Grow(QWidget* w, int dw, int dh) { w->resize(w->width() + dw, w->height() + dh); }

}  // namespace

// Builds the page at the template's size, with its controls at once or left for EnsureControls. In
// both cases the model has its host and a plot size before Reset, so calls the model makes to its
// host find the page; without controls the drawing ones return early.
CSGTabDialog::CSGTabDialog(SGTabWindowHost* host, QWidget* parent, Controls controls)
    : QWidget(parent), m_windowHost(host) {
  const double xScale = host ? host->XDisplayScale() : 1.0;
  const double xOffset = host ? host->XDisplayOffset() : 0.0;
  m_model = std::make_unique<tab::SGTabModel>(nullptr, xScale, xOffset);
  core::GetDisplayDataset().Subscribe(this, false);
  // From the first tab on, the main window may store its size.
  core::GetDisplayDataset().sizeReady = true;
  const DialogUnits du(font());
  const QSize templateSize(du.X(504), du.Y(288));
  resize(templateSize);
  // LayoutForSize shifts everything by the difference to this size, so it starts as the size for
  // which the template's coordinates hold.
  m_lastClientSize = templateSize;
  if (controls == Controls::Now) {
    EnsureControls();
  } else {
    installEventFilter(this);
    // The plot's place in the template, which the controls take when they are built.
    const QSize plot = du(52, 4, 448, 172).size();
    m_model->SetHost(this);
    m_model->SetPlotSize(plot.width(), plot.height());
  }
  m_model->Reset();
  if (m_controlsBuilt) {
    m_progress->hide();
    CreateGridLabels(false);
    UpdateButtons();
    m_plot->setFocus();
  }
}

// Serves two situations: called by the constructor, it only builds and connects, and the
// constructor fills the controls after the model's reset; called later, it must also bring the new
// controls up to the state the model has reached meanwhile.
void CSGTabDialog::EnsureControls() {
  if (m_controlsBuilt) return;
  // Set before anything is built: a call that comes back here during the building returns at once,
  // and the functions used below do nothing while the flag is false.
  m_controlsBuilt = true;
  // Built in the template's places; the page's own size (set meanwhile) is taken below.
  const QSize pageSize = size();
  const bool fresh = m_model->Host() == nullptr;  // the constructor builds before the model's first reset
  BuildControls();
  InstallKeyFilter(this);
  if (fresh) {
    m_model->SetHost(this);
    m_model->SetPlotSize(m_plot->width(), m_plot->height());
    return;
  }
  // Everything the controls show comes from the model.
  m_progress->setVisible(m_progressShown);
  // The shade was stored in the model by CreateGridLabels even while there were no labels, so it
  // can be applied now.
  CreateGridLabels(m_model->m_shade);
  m_updatingButton->setText(Text(m_model->m_updating ? kStringDisableUpdating : kStringEnableUpdating));
  // The list takes over its rows before the row buttons are made, since their places are read from
  // the list's rows.
  m_seriesList->RowsReplaced();
  RebuildRowButtons();
  Redraw();
  AxisLabelsChanged();
  // Without controls LayoutForSize returned before recording a size, so m_lastClientSize is still
  // the template's. The difference to the page's real size therefore moves the new controls from
  // their template places to the right ones.
  if (pageSize != m_lastClientSize) LayoutForSize(pageSize);
  m_plot->setFocus();
}

// Background work is stopped first, then the model loses its host and the subscriptions end, so
// that no call reaches a page whose widgets are already going.
CSGTabDialog::~CSGTabDialog() {
  StopPrintThread();
  // Stops and waits a bounded time; a worker that does not end finishes alone on its own state.
  SignalStopUpdating();
  StopUpdateWorker();
  m_model->SetHost(nullptr);
  core::GetDisplayDataset().Unsubscribe(this);
  // The list pointer is null when the controls were never built; then there is no header
  // subscription to end.
  if (m_seriesList) m_seriesList->HeaderCtrl()->Unsubscribe(this);
  // The list and the plot read the model: they go before it does.
  delete m_seriesList;
  m_seriesList = nullptr;
  delete m_plot;
  m_plot = nullptr;
}

// Creates every fixed control at its template place, given in dialog units that du turns into
// pixels for the page's font. Grid labels and row buttons are not made here, because their number
// depends on the options and on the series.
void CSGTabDialog::BuildControls() {
  const DialogUnits du(font());

  m_plot = new SGDataPictureControl(this, this);
  m_plot->setGeometry(du(52, 4, 448, 172));

  // A typed bound is applied on Return only; leaving the field does not hand it to the model.
  auto makeEdit = [this](tab::RangeEdit which, QRect r) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(r);
    connect(edit, &QLineEdit::returnPressed, this, [this, which] { ApplyTypedEdit(which); });
    return edit;
  };
  m_editYMax = makeEdit(tab::RangeEdit::YMax, du(4, 4, 46, 12));
  m_editYMin = makeEdit(tab::RangeEdit::YMin, du(4, 164, 46, 12));
  m_editXMin = makeEdit(tab::RangeEdit::XMin, du(52, 180, 46, 12));
  m_editXMax = makeEdit(tab::RangeEdit::XMax, du(454, 180, 46, 12));

  m_progress = new QProgressBar(this);
  m_progress->setGeometry(du(100, 180, 352, 12));
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  QPalette bar = m_progress->palette();
  bar.setColor(QPalette::Highlight, QColor(0, 0, 255));
  m_progress->setPalette(bar);

  m_seriesList = new SGSeriesListControl(
      *m_model, [this](int row, bool checked) { m_model->SetSeriesChecked(static_cast<unsigned>(row), checked); }, this);
  m_seriesList->setGeometry(du(4, 200, 496, 68));
  // Done before sectionResized is connected below, so setting up the widths neither saves them nor
  // places buttons.
  m_seriesList->ApplyColumnWidths();
  // The header's column events arrive in OnCallback, the same function that receives the settings
  // events; the event number tells them apart.
  m_seriesList->HeaderCtrl()->Subscribe(this, false);
  connect(m_seriesList->HeaderCtrl(), &CSGSeriesListHeaderCtrl::toggleAllRequested, this, [this] {
    m_model->ToggleAllChecks();
    m_seriesList->Refresh();
  });
  connect(m_seriesList->HeaderCtrl(), &QHeaderView::sectionResized, this, [this] {
    // Only the widths the user sets are stored; the list's own sharing follows its size.
    if (!m_seriesList->IsSettingWidths()) SaveColumnWidths();
    // The row buttons are plain children of the viewport and not part of the columns, so nothing
    // but PlaceRowButtons moves them along.
    PlaceRowButtons();
  });
  // The list never keeps the keyboard focus: the arrow keys belong to the plot.
  connect(m_seriesList, &SGSeriesListControl::focusGained, this, [this] { FocusPlot(); });
  connect(m_seriesList, &SGSeriesListControl::scrolled, this, [this] { PlaceRowButtons(); });

  auto makeButton = [this](const QString& text, QRect r, auto slot) {
    auto* button = new QPushButton(text, this);
    button->setGeometry(r);
    // Clicking a button leaves the keyboard focus where it is, so the arrow keys go on working in
    // the plot.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
  };
  m_previousButton = makeButton(QStringLiteral("<"), du(4, 272, 9, 14), [this] { OnPreviousFile(); });
  m_openButton = makeButton(ButtonText(kStringOpenFile) + QStringLiteral("..."), du(14, 272, 53, 14),
                            [this] { OnOpenFile(); });
  m_nextButton = makeButton(QStringLiteral(">"), du(68, 272, 9, 14), [this] { OnNextFile(); });
  m_updatingButton = makeButton(ButtonText(kStringEnableUpdating), du(80, 272, 56, 14),
                                [this] { OnToggleUpdating(); });
  m_fileLabel = new QLabel(this);
  m_fileLabel->setGeometry(du(140, 273, 168, 12));
  m_zoomOutButton = makeButton(ButtonText(kStringZoomOut), du(312, 272, 44, 14), [this] { OnZoomOut(); });
  m_addButton = makeButton(ButtonText(kStringCreate) + QStringLiteral("..."), du(360, 272, 44, 14),
                           [this] { OnAddSeries(); });
  m_exportButton = makeButton(ButtonText(kStringExport) + QStringLiteral("..."), du(408, 272, 44, 14),
                              [this] { OnExport(); });
  m_closeButton = makeButton(ButtonText(kStringClose), du(456, 272, 44, 14), [this] { OnCloseButton(); });
  // The updating button is measured with both of its captions, since its text switches between
  // them: the row then needs no new layout when updating starts or stops.
  FitButtonRow({{m_previousButton, {m_previousButton->text()}},
                {m_openButton, {m_openButton->text()}},
                {m_nextButton, {m_nextButton->text()}},
                {m_updatingButton, {ButtonText(kStringEnableUpdating), ButtonText(kStringDisableUpdating)}}},
               m_fileLabel,
               {{m_zoomOutButton, {m_zoomOutButton->text()}},
                {m_addButton, {m_addButton->text()}},
                {m_exportButton, {m_exportButton->text()}},
                {m_closeButton, {m_closeButton->text()}}});

  m_splitterLine = new QFrame(this);
  m_splitterLine->setFrameShape(QFrame::HLine);
  m_splitterLine->setFrameShadow(QFrame::Sunken);
  m_splitterLine->setGeometry(du(4, 196, 495, 1).adjusted(0, 0, 0, 1));
  // Presses on the line reach the page, which moves the splitter.
  m_splitterLine->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
  // show the resize cursor over the splitter beforehand.
  setMouseTracking(true);
  m_indexLabel = new QLabel(QStringLiteral("Index"), this);
  m_indexLabel->setGeometry(du(5, 183, 40, 8));
}

// Goes through Built() before it reads the pointers, as PlotRect does. AxisLabelsChanged writes
// the texts of these fields and ApplyTypedEdit reads them back.
QLineEdit* CSGTabDialog::RangeEdit(tab::RangeEdit edit) const {
  Built();
  switch (edit) {
    case tab::RangeEdit::XMin:
      return m_editXMin;
    case tab::RangeEdit::XMax:
      return m_editXMax;
    case tab::RangeEdit::YMax:
      return m_editYMax;
    case tab::RangeEdit::YMin:
      return m_editYMin;
  }
  return nullptr;
}

// --- operations of the main window ---

bool CSGTabDialog::LoadFile(const std::wstring& path, bool startUpdating) {
  const bool loaded = m_model->LoadFile(path, startUpdating);
  // Sent whether or not the file was loaded; the result goes to the caller alone.
  emit contentChanged();
  return loaded;
}

bool CSGTabDialog::ConfirmDiscardChanges() { return m_model->ConfirmDiscardChanges(); }

void CSGTabDialog::OnOpenFile() {
  // An empty path means that nothing was chosen or that there is no host. The tab then keeps its
  // content, and only the focus goes back to the plot.
  const std::wstring path = m_windowHost ? m_windowHost->ChooseFileToOpen(m_model->m_fileName) : std::wstring();
  if (!path.empty()) {
    SetWaitCursor(true);
    m_model->OpenFile(path);
    SetWaitCursor(false);
    emit contentChanged();
  }
  FocusPlot();
}

void CSGTabDialog::OnZoomOut() { m_model->OnZoomOut(); }

void CSGTabDialog::OnPreviousFile() {
  m_model->OnPreviousFile();
  emit contentChanged();
}

void CSGTabDialog::OnNextFile() {
  m_model->OnNextFile();
  emit contentChanged();
}

void CSGTabDialog::OnCloseButton() {
  if (!m_model->ConfirmDiscardChanges()) {
    FocusPlot();
    return;
  }
  // Comes after the confirmation, so a refused close leaves no undo state, and before CloseTab,
  // while the page still belongs to the host.
  PushUndoState();
  // The worker is only signalled here; StopUpdateWorker, which may wait, is called by the
  // destructor.
  SignalStopUpdating();
  // The host removes this page with deleteLater(); nothing here runs after it.
  if (m_windowHost) m_windowHost->CloseTab(*this);
}

// The row counts from 0 and is the one bound to the button when RebuildRowButtons made it. The
// question shows row + 1, so row 0 is asked about as series 1.
void CSGTabDialog::OnDeleteSeries(size_t row) {
  // The live-update worker changes the series; a running step reads them.
  if (m_model->m_updating || m_model->IsCalculating()) return;
  const std::wstring question =
      tab::ReplacePlaceholder(core::LoadLocalizedString(kStringConfirmDeleteSeries), L"%d", std::to_wstring(row + 1));
  if (!AskYesNo(question)) return;
  // Pushed after the answer, so that a "no" adds no undo state, and before the removal, so that
  // the state still holds the series.
  PushUndoState();
  m_model->RemoveSeries(static_cast<unsigned>(row));
  emit contentChanged();
}

// --- drawing ---

void CSGTabDialog::DrawPlot(QPainter& painter, const QRect& plotRect, bool print) const {
  ::DrawPlot(painter, *m_model, plotRect, print, PlotOptions::FromSettings());
}

QRect CSGTabDialog::PlotRect() const { return Built().m_plot->rect(); }

// --- tab::SGTabHost ---

void CSGTabDialog::PushUndoState() {
  // While a macro runs nothing is pushed, whichever operation asks for it.
  if (m_windowHost && !m_runningMacro) m_windowHost->PushUndoState();
}

void CSGTabDialog::UpdateRecentMenus() {
  if (m_windowHost) m_windowHost->UpdateRecentMenus();
}

bool CSGTabDialog::AskYesNo(const std::wstring& question) {
  // Without a host there is nobody to ask, and the question counts as answered with yes.
  return m_windowHost ? m_windowHost->AskYesNo(question) : true;
}

// Brings the texts, the list and the enabled states in line with the model. The plot and the
// buttons are only marked with update(), so several calls in a row end in one paint. Rows that
// came or went need SeriesRowsChanged instead, which also rebuilds the buttons.
void CSGTabDialog::Redraw() {
  if (!m_controlsBuilt) return;
  m_plot->update();
  m_seriesList->Refresh();
  m_fileLabel->setText(QString::fromStdWString(m_model->m_fileLabel));
  m_indexLabel->setText(QString::fromStdWString(m_model->m_indexLabel));
  for (QPushButton* b : m_editButtons) b->update();
  for (QPushButton* b : m_deleteButtons) b->update();
  UpdateButtons();
}

// The order matters: the list reads its rows anew, then the buttons are placed by the list's row
// rectangles, and Redraw comes last because it walks the new buttons.
void CSGTabDialog::SeriesRowsChanged() {
  if (!m_controlsBuilt) return;
  m_seriesList->RowsReplaced();
  RebuildRowButtons();
  Redraw();
}

void CSGTabDialog::AxisLabelsChanged() {
  if (!m_controlsBuilt) return;
  for (tab::RangeEdit e : {tab::RangeEdit::XMin, tab::RangeEdit::XMax, tab::RangeEdit::YMax, tab::RangeEdit::YMin}) {
    RangeEdit(e)->setText(QString::fromStdWString(m_model->RangeEditText(e)));
    // setText leaves the cursor at the end, which would scroll a long number so that its first
    // digits are cut off.
    RangeEdit(e)->setCursorPosition(0);
  }
  // The model gets the number of labels along with the index, as a label's value depends on both:
  // n labels divide the axis into n + 1 parts, the same division RepositionGridLabels uses for
  // their places.
  const int nx = static_cast<int>(m_xGridLabels.size());
  for (int i = 0; i < nx; ++i) m_xGridLabels[static_cast<size_t>(i)]->setText(QString::fromStdWString(m_model->XGridLabelText(i, nx)));
  const int ny = static_cast<int>(m_yGridLabels.size());
  for (int i = 0; i < ny; ++i) m_yGridLabels[static_cast<size_t>(i)]->setText(QString::fromStdWString(m_model->YGridLabelText(i, ny)));
}

void CSGTabDialog::SetWaitCursor(bool on) {
  if (m_applyingUpdate) return;
  // Qt stacks override cursors, so each set needs exactly one restore. The flag ensures that, but
  // it does not count: after two calls with true, the first false already ends the wait cursor.
  if (on == m_waitCursor) return;
  m_waitCursor = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void CSGTabDialog::FocusPlot() {
  if (!m_controlsBuilt) return;
  // A live-update step in a background tab must not take the keyboard from the one in use.
  if (m_applyingUpdate) return;
  m_plot->setFocus();
}


// --- settings events ---

void CSGTabDialog::OnCallback(int event, int64_t value) {
  if (!m_controlsBuilt) {
    // The controls read the options when they are built; a reload for an index option is the
    // model's.
    if (event == core::eCallbackOptionChanged && value == core::SGOptions::eIndexSeries) OnIndexOptionChanged();
    if (event == core::eCallbackOptionChanged && value == core::SGOptions::eIndexFormat) OnIndexFormatChanged();
    return;
  }
  if (event == core::eCallbackOptionChanged) {
    switch (value) {
      case core::SGOptions::eGridSectionsX:
      case core::SGOptions::eGridSectionsY:
        // The number of labels follows from the number of sections, so the labels are made anew
        // instead of moved.
        CreateGridLabels(m_model->m_shade);
        // The plot draws its grid lines from the option when it paints: the new lines show at once.
        m_plot->update();
        break;
      case core::SGOptions::eHideGridLabels: {
        const bool hide = Option(core::SGOptions::eHideGridLabels) != 0;
        // The labels stay in place with their texts up to date and only change visibility, so
        // showing them again needs no rebuilding.
        for (QLabel* l : m_xGridLabels) l->setVisible(!hide);
        for (QLabel* l : m_yGridLabels) l->setVisible(!hide);
        break;
      }
      case core::SGOptions::eIndexSeries:
        OnIndexOptionChanged();
        break;
      case core::SGOptions::eIndexFormat:
        OnIndexFormatChanged();
        break;
      default:
        update();
        m_plot->update();
        break;
    }
  } else if (event == core::eCallbackSeriesColumnToggled) {
    // The value comes from the event as a 64-bit number and is used as a column index below, so it
    // is checked before the cast.
    if (value < 0 || value >= tab::kSeriesListColumnCount) return;
    const int column = static_cast<int>(value);
    const auto& hidden = core::GetDisplayDataset().GetHiddenSeriesListColumns();
    CSGSeriesListHeaderCtrl* header = m_seriesList->HeaderCtrl();
    // The header changes the stored list before it sends the event: a column found there has just
    // been hidden, one missing there has just been shown.
    if (std::find(hidden.begin(), hidden.end(), column) != hidden.end()) {
      // Its last visible width is kept for showing it again; shared widths are the list's own and
      // are made anew.
      if (!m_seriesList->SharesColumnWidths()) SaveColumnWidths();
      m_seriesList->SetColumnShown(column, false, 0);
    } else {
      const auto& stored = core::GetDisplayDataset().GetSeriesListColumnWidths();
      int width = static_cast<size_t>(column) < stored.size() ? stored[static_cast<size_t>(column)] : 0;
      // A stored width of 0 or a list too short for this column means that no width is known. The
      // present width comes next, but a hidden section reports 0, and then the header's default is
      // taken.
      if (width <= 0) width = header->sectionSize(column) > 0 ? header->sectionSize(column) : header->defaultSectionSize();
      m_seriesList->SetColumnShown(column, true, width);
    }
    PlaceRowButtons();
  }
}

// --- grid labels and range texts ---

void CSGTabDialog::CreateGridLabels(bool shade) {
  // Stored before the check for controls, so that a later EnsureControls can pass it on.
  m_model->m_shade = shade;
  if (!m_controlsBuilt) return;
  for (QLabel* l : m_xGridLabels) l->deleteLater();
  for (QLabel* l : m_yGridLabels) l->deleteLater();
  m_xGridLabels.clear();
  m_yGridLabels.clear();
  const bool hide = Option(core::SGOptions::eHideGridLabels) != 0;
  // Above nine sections a label stands on every other major line.
  int cx = Option(core::SGOptions::eGridSectionsX);
  if (cx > 9) cx /= 2;
  cx = LimitedGridSections(cx, m_plot->width());
  // Starts at 1 because the labels mark the inner divisions; the two ends of the axis have the
  // range fields. One section or none gives no labels.
  for (int i = 1; i < cx; ++i) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    // A child added to a page that is already on screen stays hidden until it is shown explicitly,
    // so this call is needed for visible labels too.
    label->setVisible(!hide);
    m_xGridLabels.push_back(label);
  }
  const int cy = LimitedGridSections(Option(core::SGOptions::eGridSectionsY), m_plot->height());
  for (int i = 1; i < cy; ++i) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setVisible(!hide);
    m_yGridLabels.push_back(label);
  }
  RepositionGridLabels();
  UpdateAxisLabels();
}

void CSGTabDialog::RepositionGridLabels() {
  if (!m_controlsBuilt) return;
  const QRect xEdit = m_editXMin->geometry();
  const QRect yEdit = m_editYMax->geometry();
  // 64-bit values keep the products (i + 1) * W and (i + 1) * H below from overflowing.
  const int64_t W = m_plot->width(), H = m_plot->height();
  const int64_t nx = static_cast<int64_t>(m_xGridLabels.size());
  for (int64_t i = 0; i < nx; ++i) {
    // The XMin field starts at the plot's left edge, so its left side serves as the origin and
    // half its width centres the label on the line. With the field at 100 and 80 wide, a 600 pixel
    // plot and four labels, the first label starts at 100 - 40 + 120 = 180, with its middle at
    // 220.
    const int left = static_cast<int>(xEdit.left() - xEdit.width() / 2 + (i + 1) * W / (nx + 1));
    m_xGridLabels[static_cast<size_t>(i)]->setGeometry(left, xEdit.top(), xEdit.width(), xEdit.height());
  }
  const int64_t ny = static_cast<int64_t>(m_yGridLabels.size());
  for (int64_t i = 0; i < ny; ++i) {
    // The same along the height: the YMax field shares the plot's top edge and is not moved by any
    // layout step, so label 0 is the uppermost.
    const int top = static_cast<int>(yEdit.top() - yEdit.height() / 2 + (i + 1) * H / (ny + 1));
    m_yGridLabels[static_cast<size_t>(i)]->setGeometry(QRect(QPoint(yEdit.left() + 7, top),
                                                             QPoint(yEdit.right(), top + yEdit.height() - 1)));
  }
}

void CSGTabDialog::UpdateAxisLabels() { m_model->UpdateAxisLabels(); }

void CSGTabDialog::ApplyTypedEdit(tab::RangeEdit edit) {
  m_model->ApplyTypedBound(edit, RangeEdit(edit)->text().toStdWString());
}

// --- series list ---

void CSGTabDialog::RetireRowButton(QPushButton* button) {
  button->hide();
  disconnect(button, nullptr, this, nullptr);
  button->deleteLater();
}

void CSGTabDialog::RebuildRowButtons() {
  // A button may be the sender of the click that removed its row: it goes once the click is done.
  // Until then it is hidden and answers no click: a message box opened meanwhile runs an event
  // loop of its own, which neither deletes it nor may show it without its row.
  for (QPushButton* b : m_editButtons) RetireRowButton(b);
  for (QPushButton* b : m_deleteButtons) RetireRowButton(b);
  m_editButtons.clear();
  m_deleteButtons.clear();
  // As children of the viewport the buttons scroll area clips them and their coordinates are the
  // list's own row coordinates.
  QWidget* host = m_seriesList->viewport();
  for (size_t row = 0; row < m_model->m_seriesList.size(); ++row) {
    auto* edit = new QPushButton(Text(kStringEdit), host);
    auto* remove = new QPushButton(Text(kStringDeleteButton), host);
    for (QPushButton* b : {edit, remove}) {
      b->setFocusPolicy(Qt::NoFocus);
      b->show();
    }
    // The row number is copied into the click handler. It is right only until rows are inserted or
    // removed, so every such change has to come through here again.
    connect(edit, &QPushButton::clicked, this, [this, row] { OnEditSteps(row); });
    connect(remove, &QPushButton::clicked, this, [this, row] { OnDeleteSeries(row); });
    m_editButtons.push_back(edit);
    m_deleteButtons.push_back(remove);
  }
  PlaceRowButtons();
}

// Lays the buttons over the last two columns by calculation, from the topmost visible row and the
// scroll position. It has to run after everything that moves rows or columns: scrolling, resizing,
// hiding a column, new rows. Rows are taken to be equally high.
void CSGTabDialog::PlaceRowButtons() {
  if (!m_controlsBuilt) return;
  const size_t rows = std::min(m_editButtons.size(), m_deleteButtons.size());
  if (rows == 0) return;
  const QHeaderView* header = m_seriesList->header();
  // The row at the viewport's upper edge; an invalid index means that no row is there, and
  // counting starts at row 0.
  const QModelIndex top = m_seriesList->indexAt(QPoint(0, 0));
  const int t = top.isValid() ? top.row() : 0;
  const QRect topRect = m_seriesList->visualRect(m_seriesList->model()->index(t, 0));
  const int L = -m_seriesList->horizontalScrollBar()->value();
  const int T = topRect.top();
  // At least 1, because the viewport's height is divided by it below.
  const int h = std::max(topRect.height(), 1);
  int s10 = 0;
  // Adds up the columns left of the edit button's; a hidden one has size 0 and drops out.
  for (int c = 0; c < tab::eColumnCalculation; ++c) s10 += header->sectionSize(c);
  const int w10 = header->sectionSize(tab::eColumnCalculation);
  const int w11 = header->sectionSize(tab::eColumnDelete);
  const int perPage = m_seriesList->viewport()->height() / h;
  // Twice the row height holds the English texts; a longer one (the German "Bearb.") widens its
  // button as far as its column allows, so that it keeps its text.
  const auto widthFor = [&](const QPushButton* button, int column) {
    const int text = button->fontMetrics().horizontalAdvance(button->text()) + 8;
    // Example: rows 19 high and a column of 60 give 2 * min(20, 30) = 40; a text needing 50 raises
    // that to 50, and the column's 60 is the upper limit. A hidden column gives 0, which hides the
    // button below.
    return std::min(std::max(2 * std::min(h + 1, column / 2), text), column);
  };
  // The buttons of one column share the same text, so measuring the first is enough for all.
  const int editWidth = widthFor(m_editButtons[0], w10);
  const int deleteWidth = widthFor(m_deleteButtons[0], w11);
  for (size_t j = 0; j < rows; ++j) {
    const int row = static_cast<int>(j);
    // perPage counts whole rows; the extra one covers rows cut off at the top or bottom edge.
    const bool onPage = row >= t && row <= t + perPage + 1;
    // One pixel below the row's top, with two pixels less height, leaves a pixel free above and
    // below: with T = 0 and h = 20, the second row after the top one has its button from 41 to 58.
    const int y = T + (row - t) * h + 1;
    QPushButton* edit = m_editButtons[j];
    QPushButton* remove = m_deleteButtons[j];
    edit->setGeometry(L + s10 + w10 / 2 - editWidth / 2, y, editWidth, h - 2);
    remove->setGeometry(L + s10 + w10 + w11 / 2 - deleteWidth / 2, y, deleteWidth, h - 2);
    edit->setVisible(onPage && editWidth > 0);
    remove->setVisible(onPage && deleteWidth > 0);
  }
}

void CSGTabDialog::SaveColumnWidths() {
  if (!m_controlsBuilt) return;
  auto& settings = core::GetDisplayDataset();
  // Starts from a copy of the stored widths, so that columns skipped below keep their values.
  std::vector<int32_t> widths = settings.GetSeriesListColumnWidths();
  const QHeaderView* header = m_seriesList->header();
  bool changed = false;
  for (int c = 0; c < tab::kSeriesListColumnCount; ++c) {
    const int width = header->isSectionHidden(c) ? 0 : header->sectionSize(c);
    if (width == 0) continue;  // a hidden column keeps its stored width
    // The gap is filled with 0, which OnCallback reads as "no width stored".
    if (widths.size() <= static_cast<size_t>(c)) widths.resize(static_cast<size_t>(c) + 1, 0);
    if (widths[static_cast<size_t>(c)] != width) {
      widths[static_cast<size_t>(c)] = width;
      changed = true;
    }
  }
  // sectionResized arrives many times during a drag; settings are touched only when a width really
  // differs.
  if (changed) settings.SetSeriesListColumnWidths(std::move(widths));
}

void CSGTabDialog::UpdateButtons() {
  if (!m_controlsBuilt) return;
  const bool updating = m_model->m_updating;
  // The updating and close buttons are left out on purpose of use: they stay enabled while
  // updating runs, so it can be ended.
  for (QPushButton* b : {m_exportButton, m_addButton, m_openButton, m_zoomOutButton}) b->setEnabled(!updating);
  const bool file = m_model->HasFile();
  m_previousButton->setEnabled(!updating && file);
  m_nextButton->setEnabled(!updating && file);
}

// --- plot gestures ---

void CSGTabDialog::PlotMousePress(Qt::MouseButton button, QPoint p) {
  FocusPlot();
  // Positions are relative to the plot widget, whose rectangle starts at 0, 0.
  if (!PlotRect().contains(p)) return;
  if (button == Qt::LeftButton) {
    if (m_model->PressLeftInPlot({p.x(), p.y()}) == tab::LeftPress::CurrentLine) m_plot->setCursor(Qt::SizeHorCursor);
  } else if (button == Qt::RightButton) {
    m_model->PressRightInPlot({p.x(), p.y()});
    // The model decides whether the press starts a pan; the cursor changes only once it has
    // recorded the start.
    if (m_model->m_panStart.IsSet()) m_plot->setCursor(Qt::SizeAllCursor);
  }
}

void CSGTabDialog::PlotMouseMove(QPoint p) {
  if (!PlotRect().contains(p)) return;
  m_model->MoveMouseInPlot({p.x(), p.y()});
  // While a pan, a zoom or a drag of the current line is going on, the cursor set at its start
  // stays.
  if (!m_model->m_panStart.IsSet() && !m_model->m_draggingCurrentLine && !m_model->m_zoomStart.IsSet()) {
    // Less than 3 pixels away: for a line at 100, positions 98 to 102 count. A hidden line cannot
    // be grabbed, so it gives no hint.
    const bool nearLine = Option(core::SGOptions::eHideCurrentLine) == 0 && std::abs(m_model->m_currentLinePx - p.x()) < 3;
    if (nearLine) {
      m_plot->setCursor(Qt::SizeHorCursor);
    } else {
      m_plot->unsetCursor();
    }
  }
}

void CSGTabDialog::PlotMouseRelease(Qt::MouseButton button, QPoint p, bool ctrl) {
  // A gesture released outside the plot stays open until a release inside it.
  if (!PlotRect().contains(p)) return;
  if (button == Qt::LeftButton) {
    m_model->ReleaseLeftInPlot({p.x(), p.y()}, ctrl);
  } else if (button == Qt::RightButton) {
    m_model->ReleaseRightInPlot({p.x(), p.y()});
    Redraw();
  }
  m_plot->unsetCursor();
}

void CSGTabDialog::PlotWheel(int delta) { m_model->OnWheelInPlot(delta); }

void CSGTabDialog::PlotArrowKey(int step) { m_model->MoveCurrentIndex(step); }

// --- layout ---

void CSGTabDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutForSize(event->size());
}

// Moves and grows the controls by the change since the last layout instead of placing them anew,
// so each size must be applied exactly once and recorded at the end. The plot takes the change in
// height, while the list keeps its height apart from r.
void CSGTabDialog::LayoutForSize(QSize size) {
  if (!m_controlsBuilt) return;
  // An empty size is skipped without being recorded, so the next real size is compared with the
  // last one that was laid out.
  if (size.width() == 0 || size.height() == 0) return;
  const int dx = size.width() - m_lastClientSize.width();
  const int dy = size.height() - m_lastClientSize.height();
  // A plot lower than its minimum is raised at the list's expense.
  const int r = std::max(0, kMinPlotHeight - m_plot->height());
  Grow(m_plot, dx, r + dy);
  m_seriesList->setGeometry(m_seriesList->x(), m_seriesList->y() + r + dy, m_seriesList->width() + dx,
                            m_seriesList->height() - r);
  Grow(m_fileLabel, dx, 0);
  Translate(m_fileLabel, 0, dy);
  Translate(m_editXMax, dx, r + dy);
  for (QWidget* w : {static_cast<QWidget*>(m_zoomOutButton), static_cast<QWidget*>(m_addButton),
                     static_cast<QWidget*>(m_exportButton), static_cast<QWidget*>(m_closeButton)}) {
    Translate(w, dx, dy);
  }
  for (QWidget* w : {static_cast<QWidget*>(m_openButton), static_cast<QWidget*>(m_previousButton),
                     static_cast<QWidget*>(m_nextButton), static_cast<QWidget*>(m_updatingButton)}) {
    Translate(w, 0, dy);
  }
  for (QWidget* w : {static_cast<QWidget*>(m_editXMin), static_cast<QWidget*>(m_indexLabel),
                     static_cast<QWidget*>(m_editYMin)}) {
    Translate(w, 0, r + dy);
  }
  for (QWidget* w : {static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_splitterLine)}) {
    Grow(w, dx, 0);
    Translate(w, 0, r + dy);
  }
  // The model works with pixel positions in the plot, so it learns the new size before its cursor
  // is updated.
  m_model->SetPlotSize(m_plot->width(), m_plot->height());
  m_model->UpdateCursor(true, false);
  PlaceRowButtons();
  if (dx == 0 && dy == 0) update();
  // The splitter returns to its stored place, as far as the minimum heights allow.
  if (m_splitterDragY == -1) {
    // MoveSplitter moves by the difference to m_splitterDragY, so the line's present centre is put
    // there first. With the centre at 300 and 340 stored, the plot gains 40 pixels and the list
    // loses them.
    m_splitterDragY = m_splitterLine->geometry().center().y();
    MoveSplitter(core::GetDisplayDataset().GetSplitterPosition());
    m_splitterDragY = -1;
  }
  m_lastClientSize = size;
  RepositionGridLabels();
}

// Expects m_splitterDragY to hold the position that y is measured against; the callers set it
// before the first move. What the plot gains the list loses, so their total height stays the same.
void CSGTabDialog::MoveSplitter(int y) {
  if (!m_controlsBuilt) return;
  if (y == m_splitterDragY) return;
  const int d = y - m_splitterDragY;
  // A move past a limit is refused whole, not shortened: with the plot at 160, a step of -20 does
  // nothing. m_splitterDragY keeps the last accepted position, so the next step is measured from
  // there.
  if (m_plot->height() + d < kMinPlotHeight || m_seriesList->height() - d < kMinListHeight) return;
  m_splitterDragY = y;
  // Every write saves the settings file: a drag writes once, at its release, and a position that
  // is already stored is not written again.
  if (!m_draggingSplitter && core::GetDisplayDataset().GetSplitterPosition() != y) core::GetDisplayDataset().SetSplitterPosition(y);
  Grow(m_plot, 0, d);
  m_seriesList->setGeometry(m_seriesList->x(), m_seriesList->y() + d, m_seriesList->width(), m_seriesList->height() - d);
  for (QWidget* w : {static_cast<QWidget*>(m_editXMax), static_cast<QWidget*>(m_editXMin),
                     static_cast<QWidget*>(m_indexLabel), static_cast<QWidget*>(m_editYMin),
                     static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_splitterLine)}) {
    Translate(w, 0, d);
  }
  m_model->SetPlotSize(m_plot->width(), m_plot->height());
  m_model->UpdateCursor(true, false);
  PlaceRowButtons();
  RepositionGridLabels();
  Redraw();
}

bool CSGTabDialog::NearSplitter(QPoint p) const {
  if (!m_controlsBuilt) return false;
  // The line is very thin, so 3 pixels above and below it count as well.
  return m_splitterLine->geometry().adjusted(0, -3, 0, 3).contains(p);
}

void CSGTabDialog::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && NearSplitter(p)) {
    m_draggingSplitter = true;
    // Starting from the pressed point and not from the line's centre keeps the line from jumping
    // to the pointer on the first move.
    m_splitterDragY = p.y();
    m_splitterPressY = p.y();
    setCursor(Qt::SizeVerCursor);
    return;
  }
  QWidget::mousePressEvent(event);
}

void CSGTabDialog::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A drag takes every move, even far from the line, until the left button is released.
  if (m_draggingSplitter) {
    MoveSplitter(p.y());
    return;
  }
  if (NearSplitter(p)) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void CSGTabDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_draggingSplitter) {
    m_draggingSplitter = false;
    const int y = m_splitterDragY;  // where the last accepted move left the splitter
    // A press without movement, or one dragged back to its start, writes nothing.
    if (y != m_splitterPressY && core::GetDisplayDataset().GetSplitterPosition() != y) {
      core::GetDisplayDataset().SetSplitterPosition(y);
    }
    // Back to "no drag", which lets LayoutForSize apply the stored position again.
    m_splitterDragY = -1;
    unsetCursor();
    update();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}
