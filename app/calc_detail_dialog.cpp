#include "app/calc_detail_dialog.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "app/text_fit.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr int kStringHelp = 1143;
constexpr int kStringAbbottPage = 1147;
constexpr int kStringOtherPage = 1278;

}  // namespace

CSGCalcDetailDlg::CSGCalcDetailDlg(QWidget* parent, std::wstring programFolder)
    : QDialog(parent), m_programFolder(programFolder.empty() ? core::GetExeFolder() : std::move(programFolder)) {
  const DialogUnits du(font());
  resize(du.X(464), du.Y(233));
  m_browser = new QTextBrowser(this);
  m_browser->setGeometry(du(4, 4, 456, 224));
  // Links within the pages only; nothing is handed to other programs.
  m_browser->setOpenExternalLinks(false);
  m_language = core::CurrentLanguage();
}

std::wstring CSGCalcDetailDlg::PagePath() const {
  return m_programFolder + L"/" +
         core::LoadLocalizedString(m_abbottPage ? kStringAbbottPage : kStringOtherPage, m_language);
}

void CSGCalcDetailDlg::OnInitDialog() {
  m_initialised = true;
  setWindowTitle(QString::fromStdWString(core::LoadLocalizedString(kStringHelp, m_language)));
  text_fit::FitWidthToTitle(*this);
  const QString path = QString::fromStdWString(PagePath());
  m_browser->clear();
  if (QFileInfo(path).isReadable()) m_browser->setSource(QUrl::fromLocalFile(path));
}

void CSGCalcDetailDlg::showEvent(QShowEvent* event) {
  if (!m_initialised) OnInitDialog();
  QDialog::showEvent(event);
}
