#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "app/hyperlink_control.h"
#include "core/localized_string.h"
#include "platform/program_file.h"
#include "platform/text_codec.h"

namespace {

constexpr int kStringAboutTitle = 9030;
constexpr int kStringMaker = 9031;
constexpr int kStringWebAddress = 1281;
constexpr int kStringMailAddress = 1282;

QString Localized(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

CHyperlink* MakeLink(QWidget* parent, int stringId) {
  auto* link = new CHyperlink(parent);
  const std::wstring target = core::LoadLocalizedString(stringId);
  link->SetTarget(target);
  link->SetText(QString::fromStdWString(target));
  link->SetTextFlags(CHyperlink::kCentred);
  return link;
}

}  // namespace

std::wstring ProgramVersionLine() {
  // The build's version comes as "major.minor.patch.0"; the line shows three parts.
  std::wstring version = platform::DecodeNarrowText(platform::ProgramVersion());
  if (version.size() > 2 && version.compare(version.size() - 2, 2, L".0") == 0 &&
      std::count(version.begin(), version.end(), L'.') == 3)
    version.resize(version.size() - 2);
  return L"Seriograph v" + version;
}

CSGAboutDlg::CSGAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Localized(kStringAboutTitle));
  if (parent) setWindowIcon(parent->windowIcon());

  m_textBlock = new QLabel(QString::fromStdWString(ProgramVersionLine()) + QLatin1Char('\n') + Localized(kStringMaker), this);
  m_textBlock->setAlignment(Qt::AlignHCenter);
  m_webLink = MakeLink(this, kStringWebAddress);
  m_mailLink = MakeLink(this, kStringMailAddress);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_textBlock);
  layout->addWidget(m_webLink);
  layout->addWidget(m_mailLink);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}
