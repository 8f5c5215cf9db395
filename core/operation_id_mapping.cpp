/*
 * Translates operation ids and indexes through one installed pair of functions. These run while
 * the non-recursive mutex is held, so they must not call back into this interface.
 */
#include "core/operation_id_mapping.h"

#include <mutex>

namespace core {
namespace {

std::mutex g_mutex;
OperationIdMapping g_mapping;

}  // namespace

void SetOperationIdMapping(OperationIdMapping mapping) {
  std::lock_guard lock(g_mutex);
  g_mapping = std::move(mapping);
}

int OperationIndexFromId(int id) {
  std::lock_guard lock(g_mutex);
  return g_mapping.indexFromId ? g_mapping.indexFromId(id) : -1;
}

int OperationIdFromIndex(int index) {
  std::lock_guard lock(g_mutex);
  return g_mapping.idFromIndex ? g_mapping.idFromIndex(index) : -1;
}

}  // namespace core
