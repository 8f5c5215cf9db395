#include "app/main_window.h"

#include <QTabWidget>
#include <QWidget>

CSeriographDlg::CSeriographDlg(std::vector<std::wstring> pendingFiles, bool update, QWidget* parent)
    : QMainWindow(parent), m_pendingFiles(std::move(pendingFiles)), m_update(update) {
  setWindowTitle(QStringLiteral("Seriograph"));
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("1"));
  setCentralWidget(m_tabs);
  resize(1000, 700);
}
