#include "app/undo_list.h"

void SGUndoList::Push(SessionSnapshot snapshot) {
  while (m_snapshots.size() > m_index + 1) m_snapshots.pop_back();
  if (m_snapshots.empty() || !SameSession(m_snapshots.back(), snapshot)) m_snapshots.push_back(std::move(snapshot));
  while (m_snapshots.size() > kMaxSnapshots) m_snapshots.pop_front();
  m_index = m_snapshots.size() - 1;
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
