#pragma once
// The hand-off of file lists between instances through the IPC file.
#include <atomic>
#include <string>
#include <vector>

class CSeriographDlg;

// Path of the IPC file of this process's listener; empty while no listener runs.
extern std::wstring g_ipcFilePath;
// Set by the user-interface thread to stop the listener; cleared by the listener when it has ended.
extern std::atomic<bool> g_ipcStopRequested;

// True when a running instance listens for this IPC id.
bool ProbeIpcListener(const std::wstring& ipcId);
// Writes the hand-off message for the listening instance.
void SendFilesToIpcListener(const std::vector<std::wstring>& files, bool update, const std::wstring& ipcId);
// Starts the listener thread; false when it did not start.
bool StartIpcListener(CSeriographDlg* window, const std::wstring& ipcId);
