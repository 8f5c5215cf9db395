/*
 * Finds the kit's shared libraries on disk, opens each at its first use and looks up exports in it
 * by name. A bind goes through the load step, which keeps the handle in one process-wide state
 * guarded by a mutex. Changing the folder closes the held handles, so function pointers bound
 * earlier must not be called after it.
 */
#include "calc/roughness_kit_modules.h"

#include <dlfcn.h>

#include <mutex>
#include <ostream>

#include "core/log.h"
#include "core/utilities.h"

namespace calc {
namespace {

constexpr int kModuleCount = 3;
constexpr const char* kNotFoundKey = "roughness:module:not:found";

struct ModuleState {
  std::mutex mutex;
  std::string folder;  // empty: the program's folder
  void* handles[kModuleCount] = {nullptr, nullptr, nullptr};
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

// The enumerator values index handles, so kModuleCount must grow with the enum.
int Slot(RoughnessModule module) { return static_cast<int>(module); }

// Reads folder without locking: the caller holds state.mutex, which is not recursive.
std::string ModuleFolder(const ModuleState& state) {
  return state.folder.empty() ? core::NativePath(core::GetExeFolder()) : state.folder;
}

void LogMissing(RoughnessModule module, const char* exportName) {
  std::ostream& line = core::Log(kNotFoundKey, core::LOG_ERROR);
  line << "Failed to load the roughness module " << RoughnessModuleFileName(module);
  if (exportName) line << ": it has no export " << exportName;
  line << std::endl;
}

}  // namespace

const char* RoughnessModuleFileName(RoughnessModule module) {
  switch (module) {
    case RoughnessModule::kIso16610:
      return "libiso16610.so";
    case RoughnessModule::kIso13565:
      return "libiso13565.so";
    case RoughnessModule::kIso4287:
      return "libiso4287.so";
  }
  return "";
}

void SetRoughnessModuleFolder(const std::string& folder) {
  ModuleState& state = State();
  std::lock_guard lock(state.mutex);
  state.folder = folder;
  for (void*& handle : state.handles) {
    if (handle) dlclose(handle);
    handle = nullptr;
  }
}

void* LoadRoughnessModule(RoughnessModule module) {
  ModuleState& state = State();
  void* handle = nullptr;
  {
    std::lock_guard lock(state.mutex);
    // A reference into the array, so a successful dlopen is kept, while a failed one leaves null
    // and the next call tries again.
    void*& held = state.handles[Slot(module)];
    if (!held) {
      const std::string path = ModuleFolder(state) + "/" + RoughnessModuleFileName(module);
      // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later kit
      // call.
      held = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    handle = held;
  }
  // Logged outside the lock: the log may show a message box.
  if (!handle) LogMissing(module, nullptr);
  return handle;
}

void* BindRoughnessExport(RoughnessModule module, const char* exportName) {
  void* handle = LoadRoughnessModule(module);
  // The load step has already logged this failure.
  if (!handle) return nullptr;
  void* function = exportName && *exportName ? dlsym(handle, exportName) : nullptr;
  if (!function) LogMissing(module, exportName ? exportName : "");
  return function;
}

bool LoadIso16610Module() { return LoadRoughnessModule(RoughnessModule::kIso16610) != nullptr; }
bool LoadIso13565Module() { return LoadRoughnessModule(RoughnessModule::kIso13565) != nullptr; }
bool LoadIso4287Module() { return LoadRoughnessModule(RoughnessModule::kIso4287) != nullptr; }

}  // namespace calc
