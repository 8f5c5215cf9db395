#pragma once
// Store of the collapsed items of a tree: (tree id, item ordinal) pairs. The output tree uses the
// catalogue index of the shown operation as tree id and counts its items in document order.
#include <cstdint>

namespace core {

struct CollapsedNode {
  int32_t treeId = 0;
  int32_t itemOrdinal = 0;

  bool operator==(const CollapsedNode&) const = default;
};
static_assert(sizeof(CollapsedNode) == 8);

class CollapseNodeContainerInterface {
 public:
  virtual ~CollapseNodeContainerInterface() = default;
  virtual int GetCollapsedNodeCount() const = 0;
  // index 0 .. count - 1
  virtual CollapsedNode GetCollapsedNode(int index) const = 0;
  virtual void AddCollapsedNode(int32_t treeId, int32_t itemOrdinal) = 0;
  virtual void RemoveCollapsedNode(int32_t treeId, int32_t itemOrdinal) = 0;
};

}  // namespace core
