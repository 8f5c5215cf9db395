/*
 * Asks what a new series should contain and hands back the answer as a kind and a number. The
 * constructor creates the controls without most of their texts; OnInitDialog fills them in and
 * places the window. The opener sets the series count and the two rectangles before RunModal,
 * because they are read there. m_kind and m_value are written only on OK, so after a cancel they
 * hold what they held before.
 */
#include "app/new_series_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_placement.h"
#include "app/enter_presses_button.h"
#include "app/text_fit.h"
#include "core/localized_string.h"
#include "core/data_file.h"

namespace {

constexpr int kStringCaption = 1113;
constexpr int kStringContains = 1114;
constexpr int kStringConstant = 1115;
constexpr int kStringCounter = 1116;
constexpr int kStringCopy = 1117;
constexpr int kStringStartWithOne = 1118;
// Applied when the text is read on OK; the edit field itself accepts more.
constexpr int kMaxConstantLength = 199;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

SGNewSeriesDlg::SGNewSeriesDlg(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(Localized(kStringContains), this);
  layout->addWidget(heading);
  auto* group = new QButtonGroup(this);
  // The loop number is also the button's group id and the later m_kind. Each choice gets its own
  // input directly below it.
  for (int kind = 0; kind < 3; ++kind) {
    m_kindButtons[kind] = new QRadioButton(this);
    group->addButton(m_kindButtons[kind], kind);
    layout->addWidget(m_kindButtons[kind]);
    if (kind == 0) {
      m_constantEdit = new QLineEdit(this);
      layout->addWidget(m_constantEdit);
    } else if (kind == 1) {
      m_startWithOne = new QCheckBox(this);
      layout->addWidget(m_startWithOne);
    } else {
      m_seriesList = new QComboBox(this);
      layout->addWidget(m_seriesList);
    }
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK goes through OnBnClickedOk instead of accept(), so the values are taken before the dialog
  // ends.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnBnClickedOk(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  MakeEnterPressFocusedButtons(*this);
}

int SGNewSeriesDlg::RunModal() {
  OnInitDialog();
  // Cancel ends exec() with 0, which becomes 2 here.
  return exec() == 1 ? 1 : 2;
}

void SGNewSeriesDlg::OnInitDialog() {
  setWindowTitle(Localized(kStringCaption));
  m_kindButtons[0]->setText(Localized(kStringConstant));
  m_kindButtons[1]->setText(Localized(kStringCounter));
  m_kindButtons[2]->setText(Localized(kStringCopy));
  m_startWithOne->setText(Localized(kStringStartWithOne));
  m_kindButtons[0]->setChecked(true);
  // Cleared first, so a repeated run does not list the numbers twice.
  m_seriesList->clear();
  for (int i = 1; i <= m_seriesCount; ++i) m_seriesList->addItem(QString::number(i));
  if (m_seriesList->count() > 0) m_seriesList->setCurrentIndex(0);

  // Sizing comes after the texts, which decide the width, and before placing, which needs the
  // final size.
  adjustSize();
  text_fit::FitWidthToTitle(*this);
  // A stored placement wins over the anchor and also replaces the size just worked out. With
  // neither, the position is left to Qt.
  if (!m_placementRect.isNull()) {
    setGeometry(m_placementRect);
    KeepOnScreen(*this);  // the place may be kept from a larger screen
  } else if (!m_anchorRect.isNull()) {
    PlaceAgainstAnchor(*this, m_anchorRect);
  }
}

void SGNewSeriesDlg::OnBnClickedOk() {
  if (m_kindButtons[0]->isChecked()) {
    // "," is read as "."; the longest numeric prefix counts, no number gives 0.
    m_kind = 0;
    m_value = core::ParseCellNumber(m_constantEdit->text().left(kMaxConstantLength).toStdWString());
  } else if (m_kindButtons[1]->isChecked()) {
    m_kind = 1;
    m_value = m_startWithOne->isChecked() ? 1.0 : 0.0;
  } else if (m_kindButtons[2]->isChecked()) {
    m_kind = 2;
    // The list shows numbers from 1 but the index counts from 0: choosing "3" gives 2.
    m_value = m_seriesList->currentIndex();  // -1 when none is chosen
  }
  // Ends exec() with the 1 that RunModal tests for.
  done(1);
}
