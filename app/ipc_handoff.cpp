#include "app/ipc_handoff.h"

// The listener and the sender are not built yet: no instance answers a probe, so every instance
// starts normally, and no listener thread is started.

std::wstring g_ipcFilePath;
std::atomic<bool> g_ipcStopRequested{false};

bool ProbeIpcListener(const std::wstring& /*ipcId*/) { return false; }

void SendFilesToIpcListener(const std::vector<std::wstring>& /*files*/, bool /*update*/, const std::wstring& /*ipcId*/) {}

bool StartIpcListener(CSeriographDlg* /*window*/, const std::wstring& /*ipcId*/) { return false; }
