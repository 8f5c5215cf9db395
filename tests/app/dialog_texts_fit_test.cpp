// Every dialog of the program, in English and in German, holds its title and its texts whole at
// the desktop's default font (DejaVu Sans, 9 points): no label, button, group or column heading, read-only explanatory box or grid
// row name is wider than its place, and no title is wider than its window's title bar. German
// texts are longer than the English ones; where a German form is missing the English one shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/about_dialog.h"
#include "app/calc_detail_dialog.h"
#include "app/calculation_dialog.h"
#include "app/edit_labels_dialog.h"
#include "app/export_dialog.h"
#include "app/group_box.h"
#include "app/hyperlink_control.h"
#include "app/macro_dialog.h"
#include "app/manage_favorites_dialog.h"
#include "app/new_series_dialog.h"
#include "app/options_dialog.h"
#include "app/property_grid.h"
#include "app/rename_tab_dialog.h"
#include "app/text_fit.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;

QString Plain(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

int Widest(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Descriptions of the texts that the dialog cuts, as "kind 'text': needs n, has m".
std::vector<std::string> CutTexts(QWidget& dialog) {
  std::vector<std::string> cut;
  auto report = [&cut](const char* kind, const QString& text, int need, int have) {
    if (need > have)
      cut.push_back(std::string(kind) + " '" + text.toStdString() + "': needs " + std::to_string(need) + ", has " +
                    std::to_string(have));
  };
  report("title", dialog.windowTitle(), text_fit::TitleBarWidth(dialog, dialog.windowTitle()), dialog.width());
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&dialog)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->wordWrap() && !label->text().isEmpty())
        report("label", label->text(), Widest(label->fontMetrics(), Plain(label->text())), label->contentsRect().width());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (!button->text().isEmpty())
        report("button", button->text(), text_fit::PushButtonTextWidth(*button, button->text()), button->width());
    } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {  // check boxes and radio buttons
      if (!box->text().isEmpty()) report("choice", box->text(), box->sizeHint().width(), box->width());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) report("box", edit->text(), text_fit::LineEditWidth(*edit, edit->text()), edit->width());
    } else if (auto* group = qobject_cast<CSxGroupBox*>(w)) {
      const auto [x1, x2] = group->TitleSpan();
      report("group", group->windowTitle(), x2 + 2, group->width());
      (void)x1;
    } else if (auto* link = qobject_cast<CHyperlink*>(w)) {
      report("link", link->Text(), link->fontMetrics().horizontalAdvance(link->Text()), link->width());
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      QHeaderView* header = tree->header();
      if (!tree->isHeaderHidden()) {
        const int margin = tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < tree->columnCount(); ++c) {
          const QString heading = tree->headerItem()->text(c);
          report("heading", heading, header->fontMetrics().horizontalAdvance(heading) + 2 * margin,
                 header->sectionSize(c));
        }
      }
      if (auto* grid = qobject_cast<CSGPropertyGridCtrl*>(tree)) {
        // Row names in the name column, indented by their level; values, and every choice of a
        // row with choices, in the value column beside the choice button.
        std::function<void(QTreeWidgetItem*, int)> visit = [&](QTreeWidgetItem* item, int level) {
          const auto* row = dynamic_cast<CSGPropertyGridProperty*>(item);
          if (row && !row->IsGroup()) {
            const QFontMetrics metrics = grid->fontMetrics();
            report("row name", item->text(0), level * grid->indentation() + metrics.horizontalAdvance(item->text(0)) + 8,
                   grid->columnWidth(0));
            const int button = row->GetOptions().isEmpty() ? 0 : grid->visualItemRect(item).height();
            QStringList values = row->GetOptions();
            values << row->FormatProperty();
            for (const QString& value : values)
              report("row value", value, metrics.horizontalAdvance(value) + 8 + button, grid->viewport()->width() - grid->columnWidth(0));
          }
          for (int i = 0; i < item->childCount(); ++i) visit(item->child(i), level + 1);
        };
        for (int i = 0; i < grid->topLevelItemCount(); ++i) visit(grid->topLevelItem(i), grid->rootIsDecorated() ? 1 : 0);
      }
    }
  }
  return cut;
}

class DialogTextsFitTest : public main_window_testing::MainWindowTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::SetCurrentLanguage(GetParam());
    core::GetCalcDataset().GetFavorites() = {{{}, L"Smooth"}};
    // The desktop's default font, named, so that other installed fonts do not change the widths.
    previousFont_ = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans")) << "fonts-dejavu-core missing";
  }
  void TearDown() override {
    QApplication::setFont(previousFont_);
    core::GetCalcDataset().GetFavorites().clear();
    MainWindowTest::TearDown();
  }
  // Shows the dialog as its opener does and checks it.
  void Check(QDialog& dialog, const char* name) {
    dialog.show();
    ProcessEvents();
    for (const std::string& c : CutTexts(dialog)) ADD_FAILURE() << name << ": " << c;
    dialog.hide();
  }

  QFont previousFont_;
};

TEST_P(DialogTextsFitTest, SimpleDialogs) {
  {
    CSGAboutDlg about;
    Check(about, "about");
  }
  {
    CSGCalcDetailDlg help;
    Check(help, "operation help");
  }
  {
    CSGEditLabelsDialog labels;
    labels.OnInitDialog();
    Check(labels, "label editor");
  }
  {
    CSGExportDlg exporting;
    exporting.OnInitDialog();
    Check(exporting, "export");
  }
  {
    CSGManageFavoritesDialog favorites(nullptr, CurrentUiServices());
    Check(favorites, "favorites manager");
  }
  {
    SGNewSeriesDlg newSeries;
    newSeries.m_seriesCount = 3;
    newSeries.OnInitDialog();
    Check(newSeries, "new series");
  }
  {
    CSGOptionsDlg options;
    Check(options, "options");
  }
  {
    CSGRenameTabDialog rename(L"Dataset 1");
    Check(rename, "rename tab");
  }
}

TEST_P(DialogTextsFitTest, CalculationDialogWithEveryOperation) {
  // The parameter grid shows the names and choices of the operation of the selected step.
  const int operations = static_cast<int>(calc::GetOperationCatalogue().descriptors().size());
  for (int operation = 0; operation < operations; ++operation) {
    CSGCalculationDlg dialog;
    const auto& d = calc::GetOperationCatalogue().descriptors()[static_cast<size_t>(operation)];
    std::wstring defaults;
    for (const std::wstring& v : d.GetParameterDefaults()) defaults += v + L";";
    dialog.m_seriesSteps = {{operation, defaults, L""}};
    dialog.m_seriesIndex = 11;
    dialog.m_seriesCount = 12;
    dialog.m_selectedStep = 0;
    dialog.OnInitDialog();
    Check(dialog, ("calculation, operation " + std::to_string(operation)).c_str());
  }
}

TEST_P(DialogTextsFitTest, MacroDialogInEveryTypeAndChoice) {
  CSGProcedureDialog dialog;
  dialog.OnInitDialog();
  dialog.show();
  ProcessEvents();
  for (const std::string& c : CutTexts(dialog)) ADD_FAILURE() << "macro: " << c;
  // The explanatory boxes change with the type and the choice: every text they can show fits.
  for (int type = 0; type < dialog.TypeCombo()->count(); ++type) {
    dialog.TypeCombo()->setCurrentIndex(type);
    dialog.OnTypeChanged();
    for (int choice = -1; choice < dialog.ChoiceCombo()->count(); ++choice) {
      dialog.ChoiceCombo()->setCurrentIndex(choice);
      dialog.OnChoiceChanged();
      ProcessEvents();
      for (const std::string& c : CutTexts(dialog))
        ADD_FAILURE() << "macro, type " << type << ", choice " << choice << ": " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsFitTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "English" : "German"; });

}  // namespace
