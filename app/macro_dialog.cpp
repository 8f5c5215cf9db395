/*
 * Edits a macro as a list of steps and stores it in one of the numbered slots of the calculation
 * dataset. m_rows is the working copy: Load fills it from a slot, the step buttons change it, and
 * the dataset sees nothing of this until Save turns the rows back into steps. After a change to
 * m_rows the list is rebuilt by ShowRows, which reports no selection change, so each handler then
 * brings the buttons and, where needed, the entry fields up to date itself. The tables built in
 * OnInitDialog must exist before a type, choice or row is handled.
 */
#include "app/macro_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/calc_record_saving.h"
#include "app/dialog_placement.h"
#include "app/enter_presses_button.h"
#include "app/group_box.h"
#include "app/long_name_combo.h"
#include "app/text_fit.h"
#include "core/calc_dataset.h"
#include "core/localized_string.h"

namespace {

constexpr int kStringMacro = 1180;
constexpr int kStringLoad = 1192;
constexpr int kStringSave = 1104;
constexpr int kStringType = 1181;
constexpr int kStringParameter = 1182;
constexpr int kStringUp = 1095;
constexpr int kStringDown = 1099;
constexpr int kStringDelete = 1100;
constexpr int kStringDefineStep = 1214;
constexpr int kStringAdd = 1101;
constexpr int kStringUpdate = 1102;
constexpr int kStringHint = 1193;
constexpr int kStringClose = 1122;
constexpr int kStringCaption = 1213;
constexpr int kStringCtrl = 1179;
// These are positions in the combos, which are filled in the order of m_tables and its choices; a
// new order there needs new numbers here.
constexpr int kTypeExport = 2;
constexpr int kTypeDelete = 5;
constexpr int kChoiceNewTab = 1;
// Room beside the three list columns (the vertical scroll bar).
constexpr int kColumnReserve = 17;
// The parameter-2 text is read into a buffer of 999 characters with its terminating zero.
constexpr int kMaxValueLength = 998;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }
QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

}  // namespace

// Builds and connects the controls without their texts, which OnInitDialog sets, so the dialog has
// to be opened through RunModal.
CSGProcedureDialog::CSGProcedureDialog(QWidget* parent) : QDialog(parent) {
  auto* layout = new QGridLayout(this);
  m_slotLabel = new QLabel(this);
  m_slotCombo = new QComboBox(this);
  m_load = new QPushButton(this);
  m_save = new QPushButton(this);
  layout->addWidget(m_slotLabel, 0, 0);
  layout->addWidget(m_slotCombo, 0, 1);
  layout->addWidget(m_load, 0, 2);
  layout->addWidget(m_save, 0, 3);

  m_stepList = new QTreeWidget(this);
  m_stepList->setColumnCount(3);
  m_stepList->setRootIsDecorated(false);
  m_stepList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_stepList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_stepList->header()->setDefaultAlignment(Qt::AlignCenter);
  m_stepList->header()->setStretchLastSection(false);  // three equal columns
  layout->addWidget(m_stepList, 1, 0, 1, 4);
  m_up = new QPushButton(this);
  m_down = new QPushButton(this);
  m_delete = new QPushButton(this);
  layout->addWidget(m_up, 2, 1);
  layout->addWidget(m_down, 2, 2);
  layout->addWidget(m_delete, 2, 3);

  m_group = new CSxGroupBox(this);
  auto* groupLayout = new QGridLayout(m_group);
  groupLayout->setContentsMargins(8, 20, 8, 8);
  m_typeLabel = new QLabel(m_group);
  m_typeCombo = new QComboBox(m_group);
  m_objectText = new QLineEdit(m_group);
  m_choiceLabel = new QLabel(m_group);
  m_choiceCombo = new LongNameComboBox(m_group);  // lists the favorites under Edit
  m_label1 = new QLineEdit(m_group);
  m_valueLabel = new QLabel(m_group);
  m_valueField = new QComboBox(m_group);
  m_valueField->setEditable(true);
  m_valueField->setInsertPolicy(QComboBox::NoInsert);  // its list stays empty
  m_valueField->lineEdit()->setMaxLength(kMaxValueLength);
  m_label2 = new QLineEdit(m_group);
  const QLabel* labels[] = {m_typeLabel, m_choiceLabel, m_valueLabel};
  QWidget* fields[] = {m_typeCombo, m_choiceCombo, m_valueField};
  QLineEdit* notes[] = {m_objectText, m_label1, m_label2};
  for (int r = 0; r < 3; ++r) {
    groupLayout->addWidget(const_cast<QLabel*>(labels[r]), r, 0);
    groupLayout->addWidget(fields[r], r, 1);
    notes[r]->setReadOnly(true);
    // Tab skips the explanatory boxes, which only show text.
    notes[r]->setFocusPolicy(Qt::NoFocus);
    QPalette palette = notes[r]->palette();
    palette.setColor(QPalette::Text, QColor(0x35, 0x35, 0xB4));
    notes[r]->setPalette(palette);
    groupLayout->addWidget(notes[r], r, 2);
  }
  m_add = new QPushButton(m_group);
  m_update = new QPushButton(m_group);
  groupLayout->addWidget(m_add, 3, 1);
  groupLayout->addWidget(m_update, 3, 2);
  layout->addWidget(m_group, 3, 0, 1, 4);
  m_hint = new QLabel(this);
  m_hint->setWordWrap(true);
  layout->addWidget(m_hint, 4, 0, 1, 3);
  m_close = new QPushButton(this);
  layout->addWidget(m_close, 4, 3);

  // No button is the default: Enter in a field closes nothing and presses no button. Enter on a
  // focused button presses that button.
  for (QPushButton* b : {m_load, m_save, m_up, m_down, m_delete, m_add, m_update, m_close}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  MakeEnterPressFocusedButtons(*this);
  connect(m_load, &QPushButton::clicked, this, [this] { OnLoadMacro(); });
  connect(m_save, &QPushButton::clicked, this, [this] { OnSaveMacro(); });
  connect(m_up, &QPushButton::clicked, this, [this] { OnUp(); });
  connect(m_down, &QPushButton::clicked, this, [this] { OnDown(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
  // Closing drops rows that were not saved; there is no question first.
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  // activated comes from a choice by the user, not from setCurrentIndex. SetControlsFromRow can
  // therefore set both combos without these handlers emptying the value.
  connect(m_typeCombo, &QComboBox::activated, this, [this] { OnTypeChanged(); });
  connect(m_choiceCombo, &QComboBox::activated, this, [this] { OnChoiceChanged(); });
  // Unlike activated, this signal also comes when the code changes the text, so UpdateControls has
  // to cope with being called in the middle of a handler.
  connect(m_valueField, &QComboBox::editTextChanged, this, [this] { UpdateControls(); });
  connect(m_stepList, &QTreeWidget::itemSelectionChanged, this, [this] { OnStepSelected(); });
}

// Finds a button by its control number; an unknown number gives nullptr, which the caller has to
// expect.
QPushButton* CSGProcedureDialog::Button(int id) const {
  switch (id) {
    case 1084: return m_load;
    case 1046: return m_save;
    case 1017: return m_up;
    case 1018: return m_down;
    case 1019: return m_delete;
    case 1020: return m_add;
    case 1021: return m_update;
    case 2: return m_close;
    default: return nullptr;
  }
}

// The set-up runs before each showing, so a dialog object used again starts with an empty step
// list and the current favorites.
int CSGProcedureDialog::RunModal() {
  OnInitDialog();
  return exec();
}

void CSGProcedureDialog::OnInitDialog() {
  setWindowTitle(Localized(kStringCaption));
  m_slotLabel->setText(Localized(kStringMacro) + QStringLiteral(":"));
  m_load->setText(Localized(kStringLoad));
  m_save->setText(Localized(kStringSave));
  m_up->setText(Localized(kStringUp));
  m_down->setText(Localized(kStringDown));
  m_delete->setText(Localized(kStringDelete));
  m_group->SetTitle(Localized(kStringDefineStep));
  m_typeLabel->setText(Localized(kStringType) + QStringLiteral(":"));
  m_choiceLabel->setText(Localized(kStringParameter) + QStringLiteral(" 1:"));
  m_valueLabel->setText(Localized(kStringParameter) + QStringLiteral(" 2:"));
  m_add->setText(Localized(kStringAdd));
  m_update->setText(Localized(kStringUpdate));
  m_hint->setText(Localized(kStringHint));
  m_close->setText(Localized(kStringClose));
  m_stepList->setHeaderLabels({Localized(kStringType), Localized(kStringParameter) + QStringLiteral(" 1"),
                               Localized(kStringParameter) + QStringLiteral(" 2")});

  m_slotCombo->clear();
  // The slots are named after the digit keys: index 0 shows 1, index 8 shows 9 and index 9 shows
  // 0.
  for (int i = 0; i < core::kMacroSlotCount; ++i)
    m_slotCombo->addItem(Localized(kStringCtrl) + QStringLiteral(" + ") + QString::number((i + 1) % 10));
  m_slotCombo->setCurrentIndex(0);

  std::vector<std::wstring> favoriteNames;
  for (const core::Favorite& f : core::GetCalcDataset().GetFavorites()) favoriteNames.push_back(f.name);
  // The favorites are read once here; the names offered as choices stay those of this moment while
  // the dialog is open.
  m_tables = BuildMacroTypeTables(favoriteNames);
  m_typeCombo->clear();
  for (const MacroTypeTable& t : m_tables) m_typeCombo->addItem(Q(t.name));
  // The first item added to an empty combo becomes the current one, so the selection is taken away
  // again to start without a type.
  m_typeCombo->setCurrentIndex(-1);
  m_choiceCombo->clear();

  // Has to follow the texts and tables it measures, and come before the placement, which needs the
  // final size.
  FitToTexts();
  // A kept place wins over the anchor; with neither, the position is left to Qt.
  if (!m_placementRect.isNull()) {
    setGeometry(m_placementRect);
    KeepOnScreen(*this);  // the place may be kept from a larger screen
  } else if (!m_anchorRect.isNull()) {
    PlaceAgainstAnchor(*this, m_anchorRect);
  }
  // The list starts empty even though slot 0 is selected: a slot is read when Load is pressed.
  m_rows.clear();
  ShowRows(-1);
  UpdateControls();
}

void CSGProcedureDialog::FitToTexts() {
  // The explanatory boxes hold the widest text that any type or choice puts into them.
  QLineEdit* const boxes[] = {m_objectText, m_label1, m_label2};
  // Widths from an earlier run are dropped first, because widen can only make a box wider.
  for (QLineEdit* box : boxes) box->setMinimumWidth(0);
  auto widen = [](QLineEdit* box, const std::wstring& text) {
    box->setMinimumWidth(std::max(box->minimumWidth(), text_fit::LineEditWidth(*box, Q(text))));
  };
  for (const MacroTypeTable& t : m_tables) {
    widen(m_objectText, t.objectText);
    widen(m_label1, t.label1);
    widen(m_label2, t.label2);
    for (const std::wstring& text : t.choiceLabels1) widen(m_label1, text);
    for (const std::wstring& text : t.choiceLabels2) widen(m_label2, text);
  }
  // Three equal columns, each as wide as the widest heading.
  int heading = 0;
  for (int c = 0; c < 3; ++c) heading = std::max(heading, m_stepList->header()->sectionSizeHint(c));
  // With a widest heading of 80 and a frame of 1 this gives 3 * 80 + 17 + 2 * 1 = 259 pixels.
  m_stepList->setMinimumWidth(3 * heading + kColumnReserve + 2 * m_stepList->frameWidth());
  adjustSize();
  text_fit::FitWidthToTitle(*this);
}

void CSGProcedureDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The widths follow the list's width once the layout has placed it.
  const int columnWidth = std::max(0, (m_stepList->viewport()->width() - kColumnReserve) / 3);
  // A viewport of 317 pixels gives (317 - 17) / 3 = 100 for each column; a very narrow one gives
  // 0, not a negative width.
  for (int c = 0; c < 3; ++c) m_stepList->setColumnWidth(c, columnWidth);
}

// Rebuilds the list from m_rows, so item n is always row n. Signals are blocked meanwhile, as
// clearing and selecting would otherwise run OnStepSelected on a half-built list; the caller has
// to call it or UpdateControls afterwards.
void CSGProcedureDialog::ShowRows(int selected) {
  const QSignalBlocker block(m_stepList);
  m_stepList->clear();
  for (const MacroListRow& row : m_rows) {
    auto* item = new QTreeWidgetItem(m_stepList, {Q(row.texts.type), Q(row.texts.choice), Q(row.texts.value)});
    for (int c = 0; c < 3; ++c) item->setTextAlignment(c, Qt::AlignCenter);
  }
  // An index outside the rows, such as -1, leaves nothing selected.
  if (selected >= 0 && selected < static_cast<int>(m_rows.size())) {
    m_stepList->setCurrentItem(m_stepList->topLevelItem(selected), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// Asks for the selected item, not the current one, and gives -1 when there is none; callers test
// for that before they index m_rows.
int CSGProcedureDialog::SelectedRow() const {
  const auto selected = m_stepList->selectedItems();
  return selected.isEmpty() ? -1 : m_stepList->indexOfTopLevelItem(selected.front());
}

void CSGProcedureDialog::OnLoadMacro() {
  const auto& stored = core::GetCalcDataset().GetMacroSlots();
  const int slot = m_slotCombo->currentIndex();
  // A slot beyond the stored ones counts as an empty macro, so loading it clears the list.
  m_macroSteps = slot >= 0 && static_cast<size_t>(slot) < stored.size() ? stored[static_cast<size_t>(slot)]
                                                                         : std::vector<core::SGProcedureStep>();
  m_rows.clear();
  for (const core::SGProcedureStep& step : m_macroSteps) m_rows.push_back(LoadedRow(step, m_tables));
  ShowRows(-1);
  UpdateControls();
}

// Saving replaces the whole slot; with no rows an empty macro is stored.
void CSGProcedureDialog::OnSaveMacro() {
  m_macroSteps.clear();
  for (const MacroListRow& row : m_rows) m_macroSteps.push_back(RowToStep(row, m_tables));
  // The call gets a copy, so m_macroSteps stays as built here whatever happens to the argument.
  std::vector<core::SGProcedureStep> copy = m_macroSteps;
  core::GetCalcDataset().SetMacroSteps(m_slotCombo->currentIndex(), copy);
  SaveCalcRecordOrTell();
  UpdateControls();
}

// A type of -1 leaves the choices empty. No choice is preselected, so the user has to pick one
// before AddCondition can count it.
void CSGProcedureDialog::FillChoices(int type) {
  m_choiceCombo->clear();
  if (type >= 0 && static_cast<size_t>(type) < m_tables.size()) {
    for (const std::wstring& c : m_tables[static_cast<size_t>(type)].choices) m_choiceCombo->addItem(Q(c));
  }
  m_choiceCombo->setCurrentIndex(-1);
}

void CSGProcedureDialog::OnTypeChanged() {
  FillChoices(m_typeCombo->currentIndex());
  // The old value belonged to another type. UpdateControls is still called below, because an
  // already empty field reports no change of text.
  m_valueField->setEditText(QString());
  UpdateControls();
}

void CSGProcedureDialog::OnChoiceChanged() {
  m_valueField->setEditText(QString());
  UpdateControls();
}

// row must be a valid index. The order matters: FillChoices empties the choice combo, so the
// choice is set after it, and the value comes last so that the update its change sets off already
// sees the new type and choice.
void CSGProcedureDialog::SetControlsFromRow(int row) {
  const MacroRow& texts = m_rows[static_cast<size_t>(row)].texts;
  const int type = FindMacroType(m_tables, texts.type);
  m_typeCombo->setCurrentIndex(type);
  FillChoices(type);
  m_choiceCombo->setCurrentIndex(FindMacroChoice(m_tables, type, texts.choice));
  m_valueField->setEditText(Q(texts.value));
}

void CSGProcedureDialog::OnStepSelected() {
  const int row = SelectedRow();
  // Without a selection the fields keep their content, so a step being entered is not lost.
  if (row >= 0) SetControlsFromRow(row);
  UpdateControls();
}

// Appends the fields as a new last row, while the selection stays where it was. The choice may be
// missing, as for the delete type, and is then stored as an empty text.
void CSGProcedureDialog::OnAdd() {
  MacroListRow row;
  row.texts = {m_typeCombo->currentText().toStdWString(),
               m_choiceCombo->currentIndex() >= 0 ? m_choiceCombo->currentText().toStdWString() : std::wstring(),
               m_valueField->currentText().left(kMaxValueLength).toStdWString()};
  m_rows.push_back(std::move(row));
  ShowRows(SelectedRow());
  UpdateControls();
}

void CSGProcedureDialog::OnUpdate() {
  const int r = SelectedRow();
  if (r < 0) return;
  MacroRow& texts = m_rows[static_cast<size_t>(r)].texts;
  texts.value = m_valueField->currentText().left(kMaxValueLength).toStdWString();
  const int type = m_typeCombo->currentIndex();
  // Type and choice change only as a pair, so a row does not end up with a choice of another type.
  // Without a choice just the value is replaced, and SetControlsFromRow below shows the row's own
  // type again.
  if (type >= 0 && m_choiceCombo->currentIndex() >= 0) {
    texts.type = m_tables[static_cast<size_t>(type)].name;
    texts.choice = m_choiceCombo->currentText().toStdWString();
  }
  ShowRows(r);
  SetControlsFromRow(r);
  UpdateControls();
}

void CSGProcedureDialog::OnDelete() {
  const int r = SelectedRow();
  if (r < 0) return;
  m_rows.erase(m_rows.begin() + r);
  const int count = static_cast<int>(m_rows.size());
  // The selection moves to the row that took the deleted one's place, or to the new last row:
  // deleting index 2 of three rows selects min(2, 1) = 1.
  ShowRows(count == 0 ? -1 : std::min(r, count - 1));
  OnStepSelected();
}

void CSGProcedureDialog::OnUp() {
  // Declared first so that it lives past OnStepSelected, which disables the button when the step
  // has reached the top.
  const FocusToListWhenGreyed keepFocus(m_up, m_stepList);
  const int r = SelectedRow();
  // Covers both no selection (-1) and the first row, which has nothing above it.
  if (r < 1) return;
  std::swap(m_rows[static_cast<size_t>(r)], m_rows[static_cast<size_t>(r - 1)]);
  ShowRows(r - 1);
  OnStepSelected();
}

void CSGProcedureDialog::OnDown() {
  const FocusToListWhenGreyed keepFocus(m_down, m_stepList);
  const int r = SelectedRow();
  if (r < 0 || r + 1 >= static_cast<int>(m_rows.size())) return;
  std::swap(m_rows[static_cast<size_t>(r)], m_rows[static_cast<size_t>(r + 1)]);
  ShowRows(r + 1);
  // Called directly because ShowRows blocked the signal; it enables the buttons for the new
  // position.
  OnStepSelected();
}

// True when the fields make a complete step. Deleting needs only a value, exporting to a new tab
// only the choice, and other steps need both. The value is not trimmed, so a single space counts.
bool CSGProcedureDialog::AddCondition() const {
  const int type = m_typeCombo->currentIndex();
  if (type < 0) return false;
  const bool value = !m_valueField->currentText().isEmpty();
  const int choice = m_choiceCombo->currentIndex();
  return (type == kTypeDelete && value) || (choice >= 0 && value) || (type == kTypeExport && choice == kChoiceNewTab);
}

// Derives the explanatory texts and the enabled state from the current selections alone, so it can
// be called at any time and any number of times.
void CSGProcedureDialog::UpdateControls() {
  const int type = m_typeCombo->currentIndex();
  const int choice = m_choiceCombo->currentIndex();
  if (type >= 0 && static_cast<size_t>(type) < m_tables.size()) {
    const MacroTypeTable& t = m_tables[static_cast<size_t>(type)];
    m_objectText->setText(Q(t.objectText));
    const bool chosen = choice >= 0 && static_cast<size_t>(choice) < t.choices.size();
    // The label lists run parallel to choices and must be at least as long; until a choice is made
    // the type's general labels show.
    m_label1->setText(Q(chosen ? t.choiceLabels1[static_cast<size_t>(choice)] : t.label1));
    m_label2->setText(Q(chosen ? t.choiceLabels2[static_cast<size_t>(choice)] : t.label2));
  }
  const int row = SelectedRow();
  const int count = static_cast<int>(m_rows.size());
  const bool add = AddCondition();
  m_add->setEnabled(add);
  // Updating needs a complete step as well as a selected row to put it in.
  m_update->setEnabled(row >= 0 && add);
  m_up->setEnabled(row >= 1);
  // With three rows, index 1 can still move down (2 < 3) but index 2 cannot.
  m_down->setEnabled(row >= 0 && row + 1 < count);
  m_delete->setEnabled(row >= 0);
  m_choiceCombo->setEnabled(type != kTypeDelete);
  // Exporting to a new tab takes no value; OnChoiceChanged has already emptied the field when the
  // user picks it.
  m_valueField->setEnabled(!(type == kTypeExport && choice == kChoiceNewTab));
}
