/*
 * Builds the whole About dialog in its constructor: a caption, a centred text of version line and
 * maker, two links and an OK button, stacked in one column. Apart from the version line, the
 * dialog loads its texts from the localized strings by id. A link's address is such a string too
 * and serves as both target and shown text, so the two cannot drift apart.
 */
#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/enter_presses_button.h"
#include "app/hyperlink_control.h"
#include "app/text_fit.h"
#include "core/localized_string.h"
#include "core/version_line.h"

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

CSGAboutDlg::CSGAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Localized(kStringAboutTitle));
  // Without a parent there is no icon to copy, and the dialog keeps the default one.
  if (parent) setWindowIcon(parent->windowIcon());

  m_textBlock = new QLabel(QString::fromStdWString(core::ProgramVersionLine()) + QLatin1Char('\n') + Localized(kStringMaker), this);
  m_textBlock->setAlignment(Qt::AlignHCenter);
  m_webLink = MakeLink(this, kStringWebAddress);
  m_mailLink = MakeLink(this, kStringMailAddress);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The button box only emits accepted; without this connection the OK button would not close the
  // dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_textBlock);
  layout->addWidget(m_webLink);
  layout->addWidget(m_mailLink);
  layout->addWidget(buttons);
  setMinimumWidth(320);
  text_fit::FitWidthToTitle(*this);
  MakeEnterPressFocusedButtons(*this);
}
