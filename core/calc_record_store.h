#pragma once
// Where the window's calculation record is kept, and the save that keeps what other instances on
// the same settings folder saved. The record is saved whenever the user saves, deletes or imports
// favorites or saves a macro slot, and once more at exit, so that a killed process, a lost display
// or another instance exiting later loses nothing.
#include <chrono>
#include <string>

#include "core/calc_dataset.h"

namespace core {

// Reads the file at path, applies what record changed since it last read or wrote (favorites by
// name, slots by index) and writes the result whole through a temporary file and a rename. The
// read, merge and write hold an exclusive lock on path + ".lock", so two instances take turns;
// when the lock is not had within lockTimeout the save goes on without it. A file that is missing
// or cannot be read gives way to the record as it is. On success the record counts as saved
// (its own content stays as it is). False, the file as it was, when it could not be written.
bool SaveCalcRecordChanges(SeriographCalcDataset& record, const std::wstring& path,
                           std::chrono::milliseconds lockTimeout = std::chrono::seconds(5));

// The user's file of the process-wide record; empty (the default) saves nothing: batch mode, the
// hand-off and tests leave the user's settings alone.
void SetCalcRecordFile(const std::wstring& path);
// Saves the process-wide record's changes to that file; a failure is logged (to the log file
// only: no message box). True when saved or when no file is set.
bool SaveCalcRecordNow();

}  // namespace core
