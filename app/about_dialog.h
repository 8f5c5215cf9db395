#pragma once
// The About dialog: the program's name and version, the maker, and two links (web page and
// e-mail address), each showing its own target, centred.
#include <QDialog>

class CHyperlink;
class QLabel;

class CSGAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSGAboutDlg(QWidget* parent = nullptr);

  CHyperlink* WebLink() const { return m_webLink; }
  CHyperlink* MailLink() const { return m_mailLink; }
  QLabel* TextBlock() const { return m_textBlock; }

 private:
  QLabel* m_textBlock = nullptr;
  CHyperlink* m_webLink = nullptr;
  CHyperlink* m_mailLink = nullptr;
};
