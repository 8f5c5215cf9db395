#pragma once
// Shared by the roughness tests: where the real and the fake kit modules lie, and a count of the
// "module not found" messages.
#include <dlfcn.h>

#include <string>

#include "platform/recording_message_sink.h"

namespace roughness_test {

inline const std::string kRealKitFolder = SG_BIN_DIR;
inline const std::string kFakeKitFolder = std::string(SG_BIN_DIR) + "/../fake_kit/full";
inline const std::string kPartialKitFolder = std::string(SG_BIN_DIR) + "/../fake_kit/partial";

// Messages shown for "roughness:module:not:found" whose text contains the given part.
inline int CountModuleNotFound(const platform::RecordingMessageSink& sink, const std::wstring& part) {
  int count = 0;
  for (const auto& message : sink.Messages())
    if (message.instruction == L"Error: roughness:module:not:found" &&
        message.content.find(part) != std::wstring::npos)
      ++count;
  return count;
}

// A handle on a fake module, for its recorded calls and its knobs.
class FakeModule {
 public:
  FakeModule(const std::string& folder, const char* fileName)
      : handle_(dlopen((folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~FakeModule() {
    if (handle_) dlclose(handle_);
  }
  FakeModule(const FakeModule&) = delete;
  FakeModule& operator=(const FakeModule&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  template <typename Function>
  Function Get(const char* name) const {
    return handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_;
};

}  // namespace roughness_test
