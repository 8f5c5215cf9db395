#pragma once
// Files store a step's persistent operation id, memory holds its catalogue index. The catalogue
// lives above this layer, so it installs the mapping (calc::InstallOperationIdMapping) before any
// settings, favorites or tab state is read or written.
#include <functional>

namespace core {

struct OperationIdMapping {
  std::function<int(int id)> indexFromId;     // -1 when no descriptor holds the id
  std::function<int(int index)> idFromIndex;  // -1 for an index outside the catalogue
};

void SetOperationIdMapping(OperationIdMapping mapping);
// -1 when unknown or when no mapping is installed.
int OperationIndexFromId(int id);
int OperationIdFromIndex(int index);

}  // namespace core
