/*
 * Shows one local help page in a browser that fills the dialog. The constructor sets only
 * defaults; the caller may still change m_language and m_abbottPage, and the first show then sets
 * the caption and loads the page by way of OnInitDialog. The page and whatever it refers to on the
 * local disk pass through RegularFileBrowser::loadResource.
 */
#include "app/calc_detail_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "app/text_fit.h"
#include "core/localized_string.h"
#include "core/regular_file.h"
#include "core/utilities.h"
#include "tab/widgets/dialog_units.h"

namespace {

constexpr int kStringHelp = 1143;
constexpr int kStringAbbottPage = 1147;
constexpr int kStringOtherPage = 1278;

// A browser whose local pages are read only when they are regular files: a FIFO or a device
// named like a page would block the window or never end.
class RegularFileBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int type, const QUrl& name) override {
    // Links and images in a page are mostly relative, so they are resolved against the page shown
    // before the test for a local file.
    const QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
    if (!url.isLocalFile()) return QTextBrowser::loadResource(type, name);
    const core::FileDescriptor fd(core::OpenRegularFile(core::NativePath(url.toLocalFile().toStdWString())));
    QFile file;
    if (fd.get() < 0 || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    // The descriptor belongs to fd, and DontCloseHandle keeps QFile from closing it a second time.
    return file.readAll();
  }
};

}  // namespace

CSGCalcDetailDlg::CSGCalcDetailDlg(QWidget* parent, std::wstring programFolder)
    : QDialog(parent), m_programFolder(programFolder.empty() ? core::GetExeFolder() : std::move(programFolder)) {
  const DialogUnits du(font());
  resize(du.X(464), du.Y(233));
  m_browser = new RegularFileBrowser(this);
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
  // Cleared first, so that an unreadable page does not leave an earlier one on display.
  m_browser->clear();
  if (QFileInfo(path).isReadable()) m_browser->setSource(QUrl::fromLocalFile(path));
}

void CSGCalcDetailDlg::showEvent(QShowEvent* event) {
  // Only the first show loads the page; fields changed after that need a direct call of
  // OnInitDialog.
  if (!m_initialised) OnInitDialog();
  QDialog::showEvent(event);
}
