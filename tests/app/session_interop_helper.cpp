// Helper of session_interop_check.py: the real main window, offscreen, loads session IN and saves
// the session as OUT. Exit code 0 when both worked, 2 for a wrong call, 3 when IN did not load, 4
// when OUT could not be written.
#include <QApplication>

#include <cstdlib>

#include "app/main_window.h"
#include "calc/operation_catalogue.h"
#include "platform/text_codec.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  calc::InstallOperationIdMapping();
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  if (!window.LoadSession(platform::DecodeNarrowText(argv[1]))) return 3;
  window.m_sessionPath = platform::DecodeNarrowText(argv[2]);
  return window.WriteSessionFile() ? 0 : 4;
}
