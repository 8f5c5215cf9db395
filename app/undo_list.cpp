#include "app/undo_list.h"

void SGUndoList::Push(SessionSnapshot snapshot, std::wstring sessionPath) {
  while (m_snapshots.size() > m_index + 1) {
    m_snapshots.pop_back();
    m_sessionPaths.pop_back();
  }
  if (m_snapshots.empty() || m_sessionPaths.back() != sessionPath || !SameSession(m_snapshots.back(), snapshot)) {
    m_snapshots.push_back(std::move(snapshot));
    m_sessionPaths.push_back(std::move(sessionPath));
  }
  while (m_snapshots.size() > kMaxSnapshots) {
    m_snapshots.pop_front();
    m_sessionPaths.pop_front();
  }
  m_index = m_snapshots.size() - 1;
}

const std::wstring& SGUndoList::SessionPath() const {
  static const std::wstring kNone;
  return m_sessionPaths.empty() ? kNone : m_sessionPaths[m_index];
}

const SessionSnapshot* SGUndoList::StepBack() {
  if (m_index == 0 || m_snapshots.empty()) return nullptr;
  --m_index;
  return &m_snapshots[m_index];
}

const SessionSnapshot* SGUndoList::StepForward() {
  if (m_index + 1 >= m_snapshots.size()) return nullptr;
  ++m_index;
  return &m_snapshots[m_index];
}
