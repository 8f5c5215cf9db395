/*
 * Moves an index through a deque of snapshots: Push cuts what follows it, the steps shift it by
 * one. Returned pointers lead into the deque, so a later Push can invalidate them.
 */
#include "app/undo_list.h"

void SGUndoList::Push(SessionSnapshot snapshot, std::wstring sessionPath) {
  while (m_entries.size() > m_index + 1) m_entries.pop_back();
  // With four entries and index 1, a differing state leaves three entries and index 2.
  if (m_entries.empty() || m_entries.back().sessionPath != sessionPath ||
      !SameSession(m_entries.back().snapshot, snapshot))
    m_entries.push_back({std::move(snapshot), std::move(sessionPath)});
  while (m_entries.size() > kMaxSnapshots) m_entries.pop_front();
  m_index = m_entries.size() - 1;
}

const std::wstring& SGUndoList::SessionPath() const {
  static const std::wstring kNone;
  return m_entries.empty() ? kNone : m_entries[m_index].sessionPath;
}

const SessionSnapshot* SGUndoList::StepBack() {
  if (m_index == 0 || m_entries.empty()) return nullptr;
  --m_index;
  return &m_entries[m_index].snapshot;
}

const SessionSnapshot* SGUndoList::StepForward() {
  if (m_index + 1 >= m_entries.size()) return nullptr;
  ++m_index;
  return &m_entries[m_index].snapshot;
}
