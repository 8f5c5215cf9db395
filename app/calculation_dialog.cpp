/*
 * Edits the chain of calculation steps of one series in a modal dialog, together with the
 * favorites, which are named chains. m_seriesSteps holds the steps and row r of the step list
 * shows step r, so insert, exchange and delete change both. The operation combos and the parameter
 * grid are a draft that reaches a step only through Add or Update. Handlers that change the
 * chain's order or length end with UpdateControls, which derives button states, grid, description
 * and output from the selection. DoModal fills the controls, then runs the dialog and returns how
 * it was closed.
 */
#include "app/calculation_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/calc_detail_dialog.h"
#include "app/calc_record_saving.h"
#include "app/dialog_placement.h"
#include "app/enter_presses_button.h"
#include "app/group_box.h"
#include "app/long_name_combo.h"
#include "app/output_tree.h"
#include "app/parameter_property_grid.h"
#include "app/text_fit.h"
#include "app/ui_services.h"
#include "calc/operation_catalogue.h"
#include "calc/parameter_string.h"
#include "core/calc_dataset.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr int kStringNumber = 1003;
constexpr int kStringName = 1004;
constexpr int kStringParameters = 1020;
constexpr int kStringOutput = 1021;
constexpr int kStringCaption = 1022;
constexpr int kStringOperation = 1023;
constexpr int kStringCopyOutput = 1065;
constexpr int kStringOutputCopied = 1068;
constexpr int kStringManage = 1071;
constexpr int kStringUp = 1095;
constexpr int kStringDown = 1099;
constexpr int kStringDelete = 1100;
constexpr int kStringAdd = 1101;
constexpr int kStringUpdate = 1102;
constexpr int kStringDefault = 1103;
constexpr int kStringSave = 1104;
constexpr int kStringApply = 1105;
constexpr int kStringSelectRule = 1106;
constexpr int kStringSaveFavorite = 1107;
constexpr int kStringOk = 1108;
constexpr int kStringPackage = 1139;
constexpr int kStringHelp = 1143;

// An index into the operation catalogue, compared with what ChosenOperation returns. It has to
// follow if the catalogue's order changes.
constexpr int kAbbottCurveOperation = 49;
// The favorite name is read into a buffer of 499 characters with its terminating zero.
constexpr size_t kFavoriteNameLength = 498;
constexpr wchar_t kProductName[] = L"Seriograph";

const QColor kDescriptionColour(0x35, 0x35, 0xB4);

// Null for -1 and for an index beyond the catalogue, so callers can pass on ChosenOperation or a
// step's stored operation unchecked and test the result once.
const calc::OperationDescriptor* Descriptor(int index) {
  const auto& descriptors = calc::GetOperationCatalogue().descriptors();
  return index >= 0 && static_cast<size_t>(index) < descriptors.size() ? &descriptors[static_cast<size_t>(index)] : nullptr;
}

QString OperationName(int index) {
  const calc::OperationDescriptor* d = Descriptor(index);
  return d ? QString::fromStdWString(d->name) : QString();
}

// Whether the operation has a parameter to edit (operations without one show a single note).
bool HasParameters(const calc::OperationDescriptor& d) {
  const auto rows = calc::MakeParameterRows(d.GetParameterDefaults(), d.GetParameterNames(), d.GetParameterTypes(), -1);
  return std::any_of(rows.begin(), rows.end(), [](const calc::ParameterRow& r) { return !r.IsNote(); });
}

// The dataset's own list, not a copy: a change made through it is a change of the program's
// favorites. Its order is also that of the entries in the favorite combo, and of the operation
// combo under the Favorites package. Code here uses the index of one for the other, so the list
// and the combos must grow and shrink together.
std::vector<core::Favorite>& Favorites() { return core::GetCalcDataset().GetFavorites(); }

}  // namespace

// The language is read first, because Text uses it, and the Enter handling comes last, when the
// buttons exist. Captions and contents are still missing after this; OnInitDialog supplies them,
// so the dialog is opened through DoModal and not through exec alone.
CSGCalculationDlg::CSGCalculationDlg(QWidget* parent) : QDialog(parent) {
  m_language = core::CurrentLanguage();
  setSizeGripEnabled(true);
  BuildControls();
  MakeEnterPressFocusedButtons(*this);
}

// The search goes through all levels, which it has to: the step list's model and the favorite
// combo's line edit are not direct children of the dialog but have connections of their own to it.
CSGCalculationDlg::~CSGCalculationDlg() {
  // The dialog hides as its base class goes, after the members: the favorite name then loses the
  // focus, and its combo answers with a selection. No handler may run on members already gone.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

QString CSGCalculationDlg::Text(int id) const { return QString::fromStdWString(core::LoadLocalizedString(id, m_language)); }

void CSGCalculationDlg::BuildControls() {
  const DialogUnits du(font());
  auto button = [this](void (CSGCalculationDlg::*handler)()) {
    auto* b = new QPushButton(this);
    // Enter on a focused button presses that button (MakeEnterPressFocusedButtons); anywhere else
    // it is the dialog's (keyPressEvent). An auto-default button would take the default frame
    // from Update whenever it had the focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };

  m_nameEdit = new QLineEdit(this);
  connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& t) { m_seriesName = t.toStdWString(); });

  m_stepList = new QTreeWidget(this);
  m_stepList->setColumnCount(3);
  m_stepList->setRootIsDecorated(false);
  m_stepList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_stepList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_stepList->setAllColumnsShowFocus(true);
  m_stepList->setSortingEnabled(false);
  m_stepList->header()->setSectionsClickable(false);
  m_stepList->header()->setStretchLastSection(true);
  m_stepList->installEventFilter(this);
  m_stepList->viewport()->installEventFilter(this);
  // The columns follow the operations the rows show.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(m_stepList->model(), signal, this, [this] { ShareStepColumns(); });
  // These are the model's signals, not the list's. They still arrive while FillStepList or
  // SelectRow blocks the list, so the column widths follow even then.
  connect(m_stepList->model(), &QAbstractItemModel::dataChanged, this, [this] { ShareStepColumns(); });
  // A row the user selects brings its operation into the package and operation combos.
  connect(m_stepList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(true); });

  m_outputTree = new CRoughnessOutputTreeControl(this);
  m_copyOutput = button(&CSGCalculationDlg::OnCopyOutput);
  m_up = button(&CSGCalculationDlg::OnUp);
  m_down = button(&CSGCalculationDlg::OnDown);
  m_deleteStep = button(&CSGCalculationDlg::DeleteSelectedStep);

  m_operationGroup = new CSxGroupBox(this);
  m_packageLabel = new QLabel(this);
  m_packageCombo = new QComboBox(this);
  // activated comes only from a choice the user makes. UpdateControls sets both combos from the
  // selected step, and with currentIndexChanged that would call the handlers again and replace the
  // step's values in the grid.
  connect(m_packageCombo, &QComboBox::activated, this, [this] { OnPackageChanged(); });
  m_operationLabel = new QLabel(this);
  // Under the Favorites package it lists favorite names.
  m_operationCombo = new LongNameComboBox(this);
  connect(m_operationCombo, &QComboBox::activated, this, [this] { OnOperationChanged(); });
  m_description = new QPlainTextEdit(this);
  m_description->setReadOnly(true);
  QPalette palette = m_description->palette();
  palette.setColor(QPalette::Text, kDescriptionColour);
  m_description->setPalette(palette);
  m_parametersLabel = new QLabel(this);
  m_grid = new CSGParameterPropertyGridCtrl(this);
  m_grid->Init();
  // Enter reaches the grid first, also from an open editor (eventFilter).
  m_grid->installEventFilter(this);
  m_default = button(&CSGCalculationDlg::OnDefault);
  m_help = button(&CSGCalculationDlg::OnHelp);
  m_add = button(&CSGCalculationDlg::OnAdd);
  m_update = button(&CSGCalculationDlg::OnUpdate);
  // Update carries the default frame to show what Enter does in the fields that do not take the
  // key for themselves.
  m_update->setDefault(true);

  m_favoriteGroup = new CSxGroupBox(this);
  m_favoriteLabel = new QLabel(this);
  m_favoriteCombo = new LongNameComboBox(this);
  m_favoriteCombo->setEditable(true);
  m_favoriteCombo->setInsertPolicy(QComboBox::NoInsert);
  // The name is the text as typed: an inline completion would make Save replace the favorite it
  // completed to.
  m_favoriteCombo->setCompleter(nullptr);
  // Enter in the name saves the favorite (eventFilter).
  m_favoriteCombo->installEventFilter(this);
  m_favoriteCombo->lineEdit()->installEventFilter(this);
  connect(m_favoriteCombo, &QComboBox::activated, this, [this] {
    // A picked entry is identified by its index, a typed name by its text. The flag is needed
    // because the combo's index stays on the last entry picked while the user types something
    // else.
    m_favoriteBySelection = true;
    UpdateControls(false, true);
  });
  connect(m_favoriteCombo->lineEdit(), &QLineEdit::textEdited, this, [this] {
    m_favoriteBySelection = false;
    UpdateControls(false, false);
  });
  m_saveFavorite = button(&CSGCalculationDlg::OnSaveFavorite);
  m_deleteFavorite = button(&CSGCalculationDlg::OnDeleteFavorite);
  m_manage = button(&CSGCalculationDlg::OnManageFavorites);
  // Disabled until SetManageFavoritesRunner supplies something to run.
  m_manage->setEnabled(false);
  m_apply = button(&CSGCalculationDlg::OnApply);
  m_ok = button(&CSGCalculationDlg::OnOK);

  // Left: name, steps, output; right: the operation and favorite groups; bottom: Apply and OK.
  auto* left = new QVBoxLayout;
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_nameEdit);
  left->addLayout(nameRow);
  left->addWidget(m_stepList, 3);
  auto* stepButtons = new QHBoxLayout;
  for (QWidget* w : {m_up, m_down, m_deleteStep}) stepButtons->addWidget(w);
  stepButtons->addStretch();
  left->addLayout(stepButtons);
  left->addWidget(m_outputTree, 2);
  auto* copyRow = new QHBoxLayout;
  copyRow->addWidget(m_copyOutput);
  copyRow->addStretch();
  left->addLayout(copyRow);

  // The widgets were created as children of the dialog; adding them to a layout that sits on a
  // group box makes them children of that box. They are therefore reached from the dialog only by
  // a search through all levels, as in the destructor.
  auto* operation = new QGridLayout(m_operationGroup);
  operation->setContentsMargins(du.X(6), du.Y(12), du.X(6), du.Y(6));
  operation->addWidget(m_packageLabel, 0, 0);
  operation->addWidget(m_packageCombo, 0, 1, 1, 3);
  operation->addWidget(m_operationLabel, 1, 0);
  operation->addWidget(m_operationCombo, 1, 1, 1, 3);
  operation->addWidget(m_description, 2, 0, 1, 4);
  operation->addWidget(m_parametersLabel, 3, 0, 1, 4);
  operation->addWidget(m_grid, 4, 0, 1, 4);
  operation->addWidget(m_default, 5, 0);
  operation->addWidget(m_help, 5, 1);
  operation->addWidget(m_add, 5, 2);
  operation->addWidget(m_update, 5, 3);
  operation->setRowStretch(2, 1);
  operation->setRowStretch(4, 2);

  auto* favorite = new QGridLayout(m_favoriteGroup);
  favorite->setContentsMargins(du.X(6), du.Y(12), du.X(6), du.Y(6));
  favorite->addWidget(m_favoriteLabel, 0, 0);
  favorite->addWidget(m_favoriteCombo, 0, 1, 1, 3);
  favorite->addWidget(m_saveFavorite, 1, 1);
  favorite->addWidget(m_deleteFavorite, 1, 2);
  favorite->addWidget(m_manage, 1, 3);

  auto* right = new QVBoxLayout;
  right->addWidget(m_operationGroup, 1);
  right->addWidget(m_favoriteGroup);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(m_apply);
  bottom->addWidget(m_ok);
  right->addLayout(bottom);

  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(right, 1);
  resize(du.X(460), du.Y(290));
}

// The runner does the managing, with owner as its argument, and returns whether the lists here
// must be filled anew (OnManageFavorites). An empty runner turns the button off again.
void CSGCalculationDlg::SetManageFavoritesRunner(ManageFavoritesRunner runner, QWidget* owner) {
  m_manageRunner = std::move(runner);
  m_manageOwner = owner;
  m_manage->setEnabled(static_cast<bool>(m_manageRunner));
}

// Has to run before the step list is measured: StepColumnNeedsFor takes the widths of the headings
// from the texts set here.
void CSGCalculationDlg::SetTexts() {
  const QString colon = QStringLiteral(":");
  m_stepList->setHeaderLabels({Text(kStringNumber), Text(kStringOperation), Text(kStringParameters)});
  m_stepList->headerItem()->setTextAlignment(0, Qt::AlignCenter);
  m_copyOutput->setText(Text(kStringCopyOutput));
  m_up->setText(Text(kStringUp));
  m_down->setText(Text(kStringDown));
  m_deleteStep->setText(Text(kStringDelete));
  m_operationGroup->SetTitle(Text(kStringSelectRule));
  m_packageLabel->setText(Text(kStringPackage) + colon);
  m_operationLabel->setText(Text(kStringOperation) + colon);
  m_parametersLabel->setText(Text(kStringParameters) + colon);
  m_default->setText(Text(kStringDefault));
  m_help->setText(Text(kStringHelp));
  m_add->setText(Text(kStringAdd));
  m_update->setText(Text(kStringUpdate));
  m_favoriteGroup->SetTitle(Text(kStringSaveFavorite));
  m_favoriteLabel->setText(Text(kStringName) + colon);
  m_saveFavorite->setText(Text(kStringSave));
  m_deleteFavorite->setText(Text(kStringDelete));
  m_manage->setText(Text(kStringManage) + QStringLiteral("..."));
  m_apply->setText(Text(kStringApply));
  m_ok->setText(Text(kStringOk));
}

// Each call fills the controls again from the members, so the caller sets the series' name, index,
// count and steps before it. The return value is one of the kResult codes passed to done.
int CSGCalculationDlg::DoModal() {
  OnInitDialog();
  return exec();
}

void CSGCalculationDlg::OnInitDialog() {
  // The index counts from 0 and the caption from 1, so index 2 shows "3"; -1 stands for no known
  // series and shows a question mark.
  setWindowTitle(Text(kStringCaption) + (m_seriesIndex == -1 ? QStringLiteral("?") : QString::number(m_seriesIndex + 1)));
  {
    // The text comes from m_seriesName itself, so there is nothing for the textChanged handler to
    // store.
    const QSignalBlocker block(m_nameEdit);
    m_nameEdit->setText(QString::fromStdWString(m_seriesName));
  }

  m_packageCombo->clear();
  for (const calc::OperationPackage& p : calc::GetOperationCatalogue().packages()) {
    m_packageCombo->addItem(QString::fromStdWString(p.name));
  }
  m_packageCombo->setCurrentIndex(m_packageCombo->count() > 0 ? 0 : -1);
  // Filled without UpdateControls: until FillStepList has run, the rows of the list need not match
  // m_seriesSteps, and UpdateControls uses a row number as an index into the steps.
  FillOperationCombo(false);
  FillFavoriteCombo();

  SetTexts();
  m_grid->m_numberOfSeries = m_seriesCount;
  FitGridToEveryOperation();
  FitStepListToEveryOperation();
  FillStepList();
  const int first = m_selectedStep == -1 ? 0 : m_selectedStep;
  const core::CalcStep* step =
      first >= 0 && static_cast<size_t>(first) < m_seriesSteps.size() ? &m_seriesSteps[static_cast<size_t>(first)] : nullptr;
  // With no steps there is no selection, and UpdateControls then leaves the grid alone. This call
  // still gives it the names and types of the operation chosen first, so that a first step can be
  // entered.
  RefillGrid(step ? step->parameters : std::wstring());

  // Placement, once the texts are set: the stored rectangle after Apply, else against the anchor
  // (or the dialog itself), at the size the texts give it.
  if (m_placementRect.IsNone()) {
    text_fit::FitWidthToTitle(*this);
    QRect anchor;
    if (m_anchorRect.IsNone()) {
      // Asking for the window id makes the native window exist before its frame is measured.
      winId();
      anchor = frameGeometry();
    } else {
      anchor = QRect(m_anchorRect.left, m_anchorRect.top, m_anchorRect.right - m_anchorRect.left,
                     m_anchorRect.bottom - m_anchorRect.top);
    }
    PlaceAgainstAnchor(*this, anchor);
  } else {
    // The right and bottom edges lie one past the window, as OnApply stores them, so the plain
    // difference is the size: 100 and 700 give a width of 600.
    setGeometry(m_placementRect.left, m_placementRect.top, m_placementRect.right - m_placementRect.left,
                m_placementRect.bottom - m_placementRect.top);
    KeepOnScreen(*this);  // the place may be kept from a larger screen
  }
}

void CSGCalculationDlg::FitGridToEveryOperation() {
  // The grid holds the names and values of every operation whole, so that the dialog keeps its
  // size whichever operation is chosen.
  int names = 0, values = 0;
  for (const calc::OperationDescriptor& d : calc::GetOperationCatalogue().descriptors()) {
    for (const calc::ParameterRow& row :
         calc::MakeParameterRows(d.GetParameterDefaults(), d.GetParameterNames(), d.GetParameterTypes(), m_seriesCount)) {
      names = std::max(names, m_grid->NameColumnNeed(QString::fromStdWString(row.name), 0));
      values = std::max(values, m_grid->ValueColumnNeed(QString::fromStdWString(row.value), row.IsChoice()));
      for (const std::wstring& option : row.options)
        values = std::max(values, m_grid->ValueColumnNeed(QString::fromStdWString(option), true));
    }
  }
  // The widest name and the widest value count separately, even if they belong to different
  // operations. If one needs 120 and 60 and another 90 and 110, the grid is made for 120 and 110.
  m_grid->setMinimumWidth(m_grid->WidthFor(names, values));
}

void CSGCalculationDlg::FitStepListToEveryOperation() {
  // The step list holds the name of every operation whole beside the numbers and the parameters'
  // heading, so that the dialog's own size shows the steps' names whichever they are.
  const StepColumnNeeds needs = StepColumnNeedsFor(calc::GetOperationCatalogue().descriptors().size());
  // The scroll bar's width is counted whether it shows or not, so that a chain long enough to need
  // one does not cut the operation names.
  const int chrome = 2 * m_stepList->frameWidth() +
                     m_stepList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_stepList);
  m_stepList->setMinimumWidth(needs.need[0] + needs.widestOperation + needs.need[2] + chrome);
}

// Measures what the three columns need with the current fonts and texts. heading is the bare
// minimum for a heading; need adds some spare room and, for number and operation, the widest row.
// widestOperation also covers the first catalogueNames names of the catalogue: pass the full count
// to size the dialog for any operation, or 0 to measure just the rows, in which case it equals
// need[1].
CSGCalculationDlg::StepColumnNeeds CSGCalculationDlg::StepColumnNeedsFor(size_t catalogueNames) const {
  const QHeaderView* header = m_stepList->header();
  const QFontMetrics cells = m_stepList->fontMetrics();
  const int headingMargin = 2 * m_stepList->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int cellMargin = 2 * (m_stepList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_stepList) + 1);
  const int spare = DialogUnits(m_stepList->font()).X(4);
  StepColumnNeeds needs;
  for (size_t c = 0; c < 3; ++c) {
    needs.heading[c] =
        header->fontMetrics().horizontalAdvance(m_stepList->headerItem()->text(static_cast<int>(c))) + headingMargin;
    // For a heading text of 60 pixels, margins of 8 and a spare of 10, heading is 68 and need
    // starts at 78. A cell text of 100 with margins of 6 then raises need to 116.
    needs.need[c] = needs.heading[c] + spare;
  }
  const auto cell = [&](const QString& text) { return cells.horizontalAdvance(text) + cellMargin + spare; };
  for (int r = 0; r < m_stepList->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = m_stepList->topLevelItem(r);
    // The parameters are left out on purpose: their texts can be long, and that column takes
    // whatever width remains.
    for (size_t c = 0; c < 2; ++c) needs.need[c] = std::max(needs.need[c], cell(item->text(static_cast<int>(c))));
  }
  const auto& descriptors = calc::GetOperationCatalogue().descriptors();
  needs.widestOperation = needs.need[1];
  for (size_t i = 0; i < std::min(catalogueNames, descriptors.size()); ++i)
    needs.widestOperation = std::max(needs.widestOperation, cell(QString::fromStdWString(descriptors[i].name)));
  return needs;
}

// --- lists and combos ---

bool CSGCalculationDlg::FavoritesPackageSelected() const {
  // The Favorites package is the last entry of the combo. The count is tested as well, because in
  // an empty combo the current index -1 would equal count - 1 and pass for it.
  return m_packageCombo->count() > 0 && m_packageCombo->currentIndex() == m_packageCombo->count() - 1;
}

// The catalogue index of the operation in the combo, or -1 when nothing is chosen or the combo
// lists favorites. Favorites are added without item data, so a position in their list is never
// taken for an operation.
int CSGCalculationDlg::ChosenOperation() const {
  if (FavoritesPackageSelected() || m_operationCombo->currentIndex() < 0) return -1;
  const QVariant data = m_operationCombo->currentData();
  return data.isValid() ? data.toInt() : -1;
}

// The row of the selection, not of the keyboard focus; -1 when no row is selected. The same number
// indexes m_seriesSteps.
int CSGCalculationDlg::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_stepList->selectedItems();
  return selected.isEmpty() ? -1 : m_stepList->indexOfTopLevelItem(selected.front());
}

// Lists the favorites or the operations of the chosen package and picks the first entry. With
// update set, UpdateControls follows and turns both combos to the selected step's operation, if
// there is one; it calls back here with false, which ends the recursion.
void CSGCalculationDlg::FillOperationCombo(bool update) {
  m_operationCombo->clear();
  if (FavoritesPackageSelected()) {
    for (const core::Favorite& f : Favorites()) m_operationCombo->addItem(QString::fromStdWString(f.name));
  } else {
    const auto& descriptors = calc::GetOperationCatalogue().descriptors();
    for (size_t i = 0; i < descriptors.size(); ++i) {
      if (descriptors[i].package == m_packageCombo->currentIndex()) {
        // The catalogue index travels with the entry, since positions in the combo start again at
        // 0 in each package: operation 12 may well be entry 3. Steps store this index, and
        // UpdateControls finds the entry by it.
        m_operationCombo->addItem(QString::fromStdWString(descriptors[i].name), static_cast<int>(i));
      }
    }
  }
  m_operationCombo->setCurrentIndex(m_operationCombo->count() > 0 ? 0 : -1);
  if (update) UpdateControls(true);
}

void CSGCalculationDlg::FillFavoriteCombo() {
  m_favoriteCombo->clear();
  for (const core::Favorite& f : Favorites()) m_favoriteCombo->addItem(QString::fromStdWString(f.name));
  // Adding entries to an empty combo selects the first of them, so selection and text are cleared
  // afterwards. The user starts with no name, and what is typed next is looked up by its text.
  m_favoriteCombo->setCurrentIndex(-1);
  m_favoriteCombo->setEditText(QString());
  m_favoriteBySelection = false;
}

// Writes operation and parameters but not the number. The numbers belong to the places in the
// list, so they stay 1, 2, 3 when steps move between rows. The row must already exist in both the
// list and m_seriesSteps.
void CSGCalculationDlg::SetRowTexts(int row) {
  QTreeWidgetItem* item = m_stepList->topLevelItem(row);
  const core::CalcStep& step = m_seriesSteps[static_cast<size_t>(row)];
  item->setText(1, OperationName(step.operation));
  item->setText(2, QString::fromStdWString(step.parameters));
}

void CSGCalculationDlg::FillStepList() {
  // Keeps itemSelectionChanged quiet while the list is cleared and filled; UpdateControls runs
  // once below, when rows and steps agree.
  const QSignalBlocker block(m_stepList);
  m_stepList->clear();
  for (size_t r = 0; r < m_seriesSteps.size(); ++r) {
    auto* item = new QTreeWidgetItem(m_stepList);
    item->setText(0, QString::number(r + 1));
    item->setTextAlignment(0, Qt::AlignCenter);
    SetRowTexts(static_cast<int>(r));
  }
  // No remembered step means the first one. If the remembered one no longer exists, nothing is
  // selected, and UpdateControls still runs to grey the buttons and empty the output.
  const int row = m_selectedStep == -1 ? 0 : m_selectedStep;
  if (row >= 0 && row < m_stepList->topLevelItemCount()) {
    SelectRow(row);
    UpdateControls(true);
  } else {
    UpdateControls(true);
  }
}

void CSGCalculationDlg::SelectRow(int row) {
  // The caller runs UpdateControls once, after the change is complete.
  const QSignalBlocker block(m_stepList);
  m_stepList->clearSelection();
  // A row out of range clears the selection and is no error: DeleteSelectedStep passes -1 after
  // the last remaining step is gone.
  if (row < 0 || row >= m_stepList->topLevelItemCount()) return;
  QTreeWidgetItem* item = m_stepList->topLevelItem(row);
  m_stepList->setCurrentItem(item);
  item->setSelected(true);
  m_stepList->scrollToItem(item);
}

// Swaps two steps and rewrites their rows. The list items themselves stay where they are, so
// moving, inserting and deleting need no items taken out and put back. Selection does not follow
// the step; callers set it with SelectRow.
void CSGCalculationDlg::ExchangeRows(int a, int b) {
  std::swap(m_seriesSteps[static_cast<size_t>(a)], m_seriesSteps[static_cast<size_t>(b)]);
  SetRowTexts(a);
  SetRowTexts(b);
}

// Puts a step at position by appending it and moving it up one place at a time. With four steps
// and position 1, the new one starts in row 4 and changes places with rows 3, 2 and 1, which
// pushes the old steps 1 to 3 down by one. A position at or beyond the end leaves it last. The new
// step ends up selected, but UpdateControls is left to the caller.
void CSGCalculationDlg::InsertStep(const core::CalcStep& step, int position) {
  m_seriesSteps.push_back(step);
  const int last = static_cast<int>(m_seriesSteps.size()) - 1;
  auto* item = new QTreeWidgetItem(m_stepList);
  item->setText(0, QString::number(last + 1));
  item->setTextAlignment(0, Qt::AlignCenter);
  SetRowTexts(last);
  for (int r = last; r > position && r > 0; --r) ExchangeRows(r, r - 1);
  SelectRow(std::clamp(position, 0, last));
}

// Splits the stored string at ";" and shows the values under the names and types of the operation
// in the combo, not of the step the string came from. The combos must therefore be set to the
// step's operation first, as UpdateControls does when sync is true.
void CSGCalculationDlg::RefillGrid(const std::wstring& parameters) {
  const calc::OperationDescriptor* d = FavoritesPackageSelected() ? nullptr : Descriptor(ChosenOperation());
  m_grid->SetParameters(core::SplitString(parameters, L";"), d ? d->GetParameterNames() : std::vector<std::wstring>{},
                        d ? d->GetParameterTypes() : std::vector<int>{}, false);
}

// The index of the favorite that the name field stands for, or -1. A typed name must match
// exactly, including case; for a picked entry the index is still checked against the list.
int CSGCalculationDlg::NamedFavorite() const {
  const auto& favorites = Favorites();
  if (m_favoriteBySelection) {
    const int i = m_favoriteCombo->currentIndex();
    return i >= 0 && static_cast<size_t>(i) < favorites.size() ? i : -1;
  }
  const std::wstring text = m_favoriteCombo->currentText().toStdWString();
  for (size_t i = 0; i < favorites.size(); ++i) {
    if (favorites[i].name == text) return static_cast<int>(i);
  }
  return -1;
}

// The name that Save and Delete work with. Both cut it to the same length, so that a long name
// finds the favorite stored under its shortened form.
std::wstring CSGCalculationDlg::FavoriteComboName() const {
  std::wstring name = m_favoriteCombo->currentText().toStdWString();
  if (name.size() > kFavoriteNameLength) name.resize(kFavoriteNameLength);
  return name;
}

// --- synchronising ---

void CSGCalculationDlg::UpdateControls(bool sync, bool /*bySelection*/) {
  // Brings everything outside the list in line with the selected row. With sync, the combos go to
  // that step's operation first. Without it they keep what the user chose, which the package and
  // operation handlers need: otherwise the choice would jump back to the selected step at once.
  const int row = SelectedRow();
  const int rows = m_stepList->topLevelItemCount();
  // Without a selection the last valid row is kept, and the next FillStepList starts from it.
  if (row >= 0) m_selectedStep = row;
  if (sync && row >= 0) {
    const int k = m_seriesSteps[static_cast<size_t>(row)].operation;
    if (const calc::OperationDescriptor* d = Descriptor(k)) {
      m_packageCombo->setCurrentIndex(d->package);
      // The order matters: the package decides what the operation combo lists, and only the
      // refilled list contains the entry searched for next. An operation the catalogue does not
      // know leaves both combos alone.
      FillOperationCombo(false);
      m_operationCombo->setCurrentIndex(m_operationCombo->findData(k));
    }
  }

  const bool favorites = FavoritesPackageSelected();
  const int chosen = ChosenOperation();
  const calc::OperationDescriptor* d = favorites ? nullptr : Descriptor(chosen);
  m_up->setEnabled(row >= 1 && row < rows);
  m_down->setEnabled(row >= 0 && row < rows - 1);
  m_deleteStep->setEnabled(row >= 0 && row < rows);
  // A package of operations always allows Add; under Favorites an entry is required, and the list
  // may be empty.
  m_add->setEnabled(!favorites || m_operationCombo->currentIndex() >= 0);
  // Update needs a row to replace and an operation to put there; a favorite is a whole chain and
  // cannot replace one step.
  m_update->setEnabled(row >= 0 && !favorites && d);
  m_saveFavorite->setEnabled(!m_favoriteCombo->currentText().isEmpty() || NamedFavorite() >= 0);
  m_deleteFavorite->setEnabled(NamedFavorite() >= 0);
  const bool parameters = d && HasParameters(*d);
  m_grid->setEnabled(parameters);
  m_default->setEnabled(parameters);
  m_help->setEnabled(d && !d->helpMarker.empty());
  const std::wstring output = row >= 0 ? m_seriesSteps[static_cast<size_t>(row)].output : std::wstring();
  m_copyOutput->setEnabled(!output.empty());

  m_description->setPlainText(d ? QString::fromStdWString(d->description) : QString());
  // Without a selected row the grid is not touched, so values entered for a first step survive a
  // refresh.
  if (row >= 0) RefillGrid(m_seriesSteps[static_cast<size_t>(row)].parameters);
  m_outputTree->SetOutputText(output, core::LoadLocalizedString(kStringOutput, m_language),
                              row >= 0 ? m_seriesSteps[static_cast<size_t>(row)].operation : -1,
                              &core::GetDisplayDataset());
}

// --- handlers ---

void CSGCalculationDlg::OnPackageChanged() {
  // The new package's first operation becomes the choice before the controls are refreshed. The
  // refresh must not sync, or the package would go back to that of the selected step.
  FillOperationCombo(false);
  UpdateControls(false);
  const calc::OperationDescriptor* d = FavoritesPackageSelected() ? nullptr : Descriptor(ChosenOperation());
  m_grid->SetParameters({}, d ? d->GetParameterNames() : std::vector<std::wstring>{},
                        d ? d->GetParameterTypes() : std::vector<int>{}, true);
}

void CSGCalculationDlg::OnOperationChanged() {
  // This refresh refills the grid with the selected step's values under the new operation's names.
  // The call after it replaces them with an empty value list; in the other order, values of the
  // old operation would remain.
  UpdateControls(false);
  const calc::OperationDescriptor* d = FavoritesPackageSelected() ? nullptr : Descriptor(ChosenOperation());
  m_grid->SetParameters({}, d ? d->GetParameterNames() : std::vector<std::wstring>{},
                        d ? d->GetParameterTypes() : std::vector<int>{}, false);
}

// Puts the defaults into the grid only. The step keeps its parameters until the user presses
// Update or adds a new step.
void CSGCalculationDlg::OnDefault() {
  const calc::OperationDescriptor* d = FavoritesPackageSelected() ? nullptr : Descriptor(ChosenOperation());
  if (!d) return;
  m_grid->SetParameters(d->GetParameterDefaults(), d->GetParameterNames(), d->GetParameterTypes(), false);
}

void CSGCalculationDlg::OnHelp() {
  const int chosen = ChosenOperation();
  if (chosen < 0) return;
  CSGCalcDetailDlg help(this);
  // Language and page are set between construction and exec, because the help dialog loads its
  // page when it is first shown.
  help.m_language = m_language;
  help.m_abbottPage = chosen == kAbbottCurveOperation;
  help.exec();
}

// A favorite's steps go in from the selected row on and push that row down; a single operation
// goes in behind it. With row 2 selected, a favorite of three steps takes rows 2 to 4 and the old
// row 2 becomes row 5, while a single step takes row 3. With nothing selected, both start at row
// 0.
void CSGCalculationDlg::OnAdd() {
  const int row = SelectedRow();
  if (FavoritesPackageSelected()) {
    const int p = row < 0 ? 0 : row;
    const int m = m_operationCombo->currentIndex();
    const auto& favorites = Favorites();
    if (m >= 0 && static_cast<size_t>(m) < favorites.size()) {
      // A copy: the favorite may be changed while its steps are inserted.
      const std::vector<core::CalcStep> steps = favorites[static_cast<size_t>(m)].steps;
      // InsertStep moves the selection to the row it filled, so the target comes from p, taken
      // before the first insertion. Counting up from it keeps the favorite's order.
      for (size_t i = 0; i < steps.size(); ++i) InsertStep(steps[i], p + static_cast<int>(i));
    }
  } else if (const calc::OperationDescriptor* d = Descriptor(ChosenOperation())) {
    const std::wstring parameters = HasParameters(*d) ? m_grid->GetParameterString() : std::wstring();
    // The output is empty because the new step has not been run. An operation with nothing to edit
    // gets empty parameters in place of the text of its note.
    InsertStep({ChosenOperation(), parameters, L""}, row < 0 ? 0 : row + 1);
  }
  // Turns the combos to the step inserted last, which also leads from the Favorites package back
  // to that step's own package.
  UpdateControls(true);
}

void CSGCalculationDlg::OnUpdate() {
  const int row = SelectedRow();
  const int chosen = ChosenOperation();
  if (row < 0 || chosen < 0) return;
  // The whole step is replaced. Its old output goes too, since it came from the former operation
  // and parameters.
  m_seriesSteps[static_cast<size_t>(row)] = {chosen, m_grid->GetParameterString(), L""};
  SetRowTexts(row);
}

// Exchanges the step downwards until it is last and then drops the last row. Deleting row 1 of
// four swaps 1 with 2 and 2 with 3, then removes row 3; the others keep their order and the
// numbers still run from 1. The checks are needed here because the Delete key in the list calls
// this directly, whatever the button's state.
void CSGCalculationDlg::DeleteSelectedStep() {
  const int row = SelectedRow();
  const int rows = m_stepList->topLevelItemCount();
  if (row < 0 || row >= rows) return;
  for (int r = row; r < rows - 1; ++r) ExchangeRows(r, r + 1);
  {
    // A removed row can change the selection, and m_seriesSteps is still one step longer at this
    // moment. The block holds UpdateControls back until both have the same length.
    const QSignalBlocker block(m_stepList);
    delete m_stepList->takeTopLevelItem(rows - 1);
  }
  m_seriesSteps.pop_back();
  // The selection stays in the same place, now on the step that followed. After the last row it
  // goes one up: deleting row 3 of four selects row 2, and deleting the only row gives -1, so
  // none.
  SelectRow(row < rows - 1 ? row : row - 1);
  UpdateControls(true);
}

void CSGCalculationDlg::OnUp() {
  // Declared first, so that it ends last, after UpdateControls has decided whether the button is
  // still enabled in the new row.
  const FocusToListWhenGreyed keepFocus(m_up, m_stepList);
  const int row = SelectedRow();
  if (row < 1 || row >= m_stepList->topLevelItemCount()) return;
  ExchangeRows(row, row - 1);
  // The selection moves along with the step, so pressing the button again carries the same step
  // further.
  SelectRow(row - 1);
  UpdateControls(true);
}

void CSGCalculationDlg::OnDown() {
  const FocusToListWhenGreyed keepFocus(m_down, m_stepList);
  const int row = SelectedRow();
  if (row < 0 || row >= m_stepList->topLevelItemCount() - 1) return;
  ExchangeRows(row, row + 1);
  SelectRow(row + 1);
  UpdateControls(true);
}

// Stores the current chain under the name in the field. An existing name gets its steps replaced
// and keeps its place; a new name goes to the end of the list and of the combos, which keeps their
// indexes equal. If writing the record fails, the user is told and the favorite remains in memory.
void CSGCalculationDlg::OnSaveFavorite() {
  const std::wstring name = FavoriteComboName();
  auto& favorites = Favorites();
  // The outputs belong to this series' last run, not to the chain.
  std::vector<core::CalcStep> steps = m_seriesSteps;
  for (core::CalcStep& s : steps) s.output.clear();
  const auto existing = std::find_if(favorites.begin(), favorites.end(), [&](const core::Favorite& f) { return f.name == name; });
  if (existing != favorites.end()) {
    existing->steps = std::move(steps);
  } else {
    favorites.push_back({std::move(steps), name});
    const QString text = QString::fromStdWString(name);
    {
      // Adding an entry must not replace the text being typed.
      const QString typed = m_favoriteCombo->currentText();
      // The first entry added to an empty combo becomes the current one and overwrites the text.
      // Index and text are both restored, the text last, because setting the index changes it.
      const int current = m_favoriteCombo->currentIndex();
      m_favoriteCombo->addItem(text);
      m_favoriteCombo->setCurrentIndex(current);
      m_favoriteCombo->setEditText(typed);
    }
    if (FavoritesPackageSelected()) m_operationCombo->addItem(text);
  }
  SaveCalcRecordOrTell();
  UpdateControls(false, false);
}

void CSGCalculationDlg::OnDeleteFavorite() {
  const std::wstring name = FavoriteComboName();
  auto& favorites = Favorites();
  const auto existing = std::find_if(favorites.begin(), favorites.end(), [&](const core::Favorite& f) { return f.name == name; });
  if (existing == favorites.end()) return;
  // The position is taken before the erase, which makes the iterator invalid; both combos then
  // drop the entry at the same position.
  const int at = static_cast<int>(existing - favorites.begin());
  favorites.erase(existing);
  SaveCalcRecordOrTell();
  {
    // Removing the current entry changes the edit text, so the name is kept aside. The user can
    // then save the chain again under the name just deleted.
    const QString typed = m_favoriteCombo->currentText();
    m_favoriteCombo->removeItem(at);
    m_favoriteCombo->setEditText(typed);
  }
  if (FavoritesPackageSelected()) m_operationCombo->removeItem(at);
  // The combo's text stays; it names no favorite any more (or a later one of the same name).
  m_favoriteBySelection = false;
  m_deleteFavorite->setEnabled(NamedFavorite() >= 0);
}

// When the runner returns false, nothing here changes. Otherwise the favorites may differ in
// number, names and order, so the combos are filled anew instead of adjusted, and a name typed so
// far is dropped. The steps of the series are not affected.
void CSGCalculationDlg::OnManageFavorites() {
  if (!m_manageRunner) return;
  if (!m_manageRunner(m_manageOwner)) return;
  FillFavoriteCombo();
  if (FavoritesPackageSelected()) FillOperationCombo(false);
  UpdateControls(false);
}

void CSGCalculationDlg::OnCopyOutput() {
  const int row = SelectedRow();
  if (row < 0) return;
  std::wstring text;
  // The separators of the output text become line breaks, one each: "a;b" gives two lines, and
  // "};" gives two breaks, hence an empty line.
  for (wchar_t c : m_seriesSteps[static_cast<size_t>(row)].output) {
    if (c == L'{' || c == L'}' || c == L';' || c == L'#') {
      text += L"\r\n";
    } else {
      text += c;
    }
  }
  CurrentUiServices().SetClipboardText(text);
  CurrentUiServices().ShowMessage(kProductName, core::LoadLocalizedString(kStringOutputCopied, m_language),
                                  UiMessageKind::Information);
}

void CSGCalculationDlg::OnApply() {
  const QRect r = geometry();
  // QRect::right is one less than left plus width, so the edges are computed instead. With left
  // 100 and width 600 this stores 700, and OnInitDialog gets exactly 600 back; with right() the
  // dialog would shrink by a pixel at every Apply.
  m_placementRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  done(kResultApply);
}

void CSGCalculationDlg::OnOK() { done(kResultOk); }

// --- keys and tips ---

void CSGCalculationDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter on a focused button, in the grid and in the favorite name is taken before it gets
    // here; in the other fields and lists it runs Update.
    if (m_update->isEnabled()) OnUpdate();
    // The key ends here. QDialog would answer Enter by clicking the default button, which is
    // Update, and the step would be updated twice.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Escape and the close box both arrive here, so they return this dialog's own cancel code.
void CSGCalculationDlg::reject() { done(kResultCancel); }

void CSGCalculationDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The widths follow the list's width once the layout has placed it.
  ShareStepColumns();
}

void CSGCalculationDlg::ShareStepColumns() {
  // The number and operation columns hold their headings and the texts of the rows; the
  // parameters take the rest, at least their heading. A list too narrow for that shortens the
  // operations, which then end in "..." and show whole as their tips.
  const StepColumnNeeds needs = StepColumnNeedsFor(0);
  const int width = m_stepList->viewport()->width();
  // With needs of 40, 250 and 100 and an operation heading of 70, a width of 500 gives the
  // operations 250 and the parameters 210. At 300 the operations get 160 and the parameters 100.
  // At 180 they stop at 70 and 100, and the list, now wider than its window, scrolls sideways.
  const int operation = std::max(std::min(needs.need[1], width - needs.need[0] - needs.need[2]), needs.heading[1]);
  m_stepList->setColumnWidth(0, needs.need[0]);
  m_stepList->setColumnWidth(1, operation);
  m_stepList->setColumnWidth(2, std::max(width - needs.need[0] - operation, needs.need[2]));
}

// Sees keys before the grid, the favorite name and the step list do. Returning true keeps a key
// from going on to keyPressEvent, where Enter would run Update. The queued call below has the grid
// as its context, so it is dropped if the grid is gone by then.
bool CSGCalculationDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The Enter that ends an edit only ends it: the user may have chosen another operation for
      // a new step, and Update would put it in place of the selected one. With no editor open,
      // Enter updates the step with what the grid shows.
      if (m_grid->HasOpenEditor()) {
        // The editor's own Enter has already asked to store and close it; whatever is still open
        // after that is closed next.
        QMetaObject::invokeMethod(m_grid, [grid = m_grid] { grid->CommitOpenEditor(); }, Qt::QueuedConnection);
      } else if (m_update->isEnabled()) {
        OnUpdate();
      }
      return true;
    }
  }
  // The combo is tested for null because the list and the grid have this filter from earlier in
  // BuildControls, before the combo is created.
  if (m_favoriteCombo && (watched == m_favoriteCombo || watched == m_favoriteCombo->lineEdit()) &&
      event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A name typed and confirmed is a favorite to save, not a step to update.
      if (m_saveFavorite->isEnabled()) OnSaveFavorite();
      return true;
    }
  }
  if (watched == m_stepList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteSelectedStep();
    return false;  // the list still sees the key
  }
  // Covers a resized dialog as well as a scroll bar that appears or goes, since both change the
  // width left for the columns.
  if (watched == m_stepList->viewport() && event->type() == QEvent::Resize) ShareStepColumns();
  if (watched == m_stepList->viewport() && event->type() == QEvent::ToolTip) {
    // A tip only for a cell whose text the column cuts.
    auto* help = static_cast<QHelpEvent*>(event);
    // The event was sent to the viewport, so its position is already in the coordinates indexAt
    // expects.
    const QModelIndex index = m_stepList->indexAt(help->pos());
    const QString text = index.data().toString();
    const QRect cell = m_stepList->visualRect(index);
    if (index.isValid() && m_stepList->fontMetrics().horizontalAdvance(text) + 8 > cell.width()) {
      QToolTip::showText(help->globalPos(), text, m_stepList->viewport(), cell);
    } else {
      QToolTip::hideText();
    }
    // Handled in both cases, so the list does not follow with a tip of its own.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
