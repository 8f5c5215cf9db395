#pragma once
// The undo list of the main window: up to four session snapshots, oldest first, and the index of
// the one the session currently corresponds to. Snapshots share their sample buffers, so keeping
// four costs little more than the samples that differ between them. Each snapshot keeps the session
// path that belonged to its state, so that undo and redo bring back the file that Save Session
// writes (a state restored with the tabs of another file must never be saved over that file).
#include <deque>
#include <string>

#include "app/session_file.h"

class SGUndoList {
 public:
  static constexpr size_t kMaxSnapshots = 4;

  // Drops every snapshot after the index (no redo is left), appends snapshot with its session path
  // unless both equal the newest one's, drops the oldest beyond four, and points the index at the
  // newest.
  void Push(SessionSnapshot snapshot, std::wstring sessionPath = {});
  // The newest snapshot, for the next capture to share with; null when the list is empty.
  const SessionSnapshot* Newest() const { return m_entries.empty() ? nullptr : &m_entries.back().snapshot; }
  bool AtNewest() const { return !m_entries.empty() && m_index + 1 == m_entries.size(); }
  // One step back or forward; the snapshot to restore, or null when there is none.
  const SessionSnapshot* StepBack();
  const SessionSnapshot* StepForward();
  // The menu states: Undo with exactly one snapshot or an index above 0, Redo below the newest.
  bool CanUndo() const { return m_entries.size() == 1 || m_index > 0; }
  bool CanRedo() const { return m_index + 1 < m_entries.size(); }
  // The session path of the snapshot at the index (empty when it had none or the list is empty).
  const std::wstring& SessionPath() const;
  size_t Size() const { return m_entries.size(); }
  size_t Index() const { return m_index; }

 private:
  struct Entry {
    SessionSnapshot snapshot;
    std::wstring sessionPath;
  };
  std::deque<Entry> m_entries;
  size_t m_index = 0;
};
