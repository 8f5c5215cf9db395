#pragma once
// A stand-in for the operation catalogue's id mapping: persistent ids equal catalogue indexes for
// 0..26 and 52 and are 1000 + index for 27..51, so a test sees whether index and id are confused.
#include "core/operation_id_mapping.h"

namespace settings_test {

inline int FakeIdFromIndex(int index) {
  if (index < 0 || index > 52) return -1;
  return index >= 27 && index <= 51 ? 1000 + index : index;
}

inline int FakeIndexFromId(int id) {
  if ((id >= 0 && id <= 26) || id == 52) return id;
  if (id >= 1027 && id <= 1051) return id - 1000;
  return -1;
}

inline void InstallFakeCatalogue() {
  core::SetOperationIdMapping({FakeIndexFromId, FakeIdFromIndex});
}

}  // namespace settings_test
