// The hand-off message in the IPC file on any bytes, the way the listener takes it: the parse must
// stay inside the content, a message it accepts must be built back into content that parses to
// the same list and flag, and the list goes to the window's queue of hand-offs, whose opening
// picks a session, a folder or the files from it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ipc_handoff.h"
#include "app/main_window_pending.h"
#include "fuzz/fuzz_support.h"

namespace {

// The window's side of the hand-off, reduced to its queue.
class QueueTarget final : public IpcHandOffTarget {
 public:
  bool IsReadyForHandOff() const override { return true; }
  void DeliverHandOff(std::vector<std::wstring> files, bool update, std::shared_ptr<std::atomic<bool>> done) override {
    queue.push_back({std::move(files), update});
    *done = true;
  }
  std::vector<IpcMessage> queue;
};

// Stands in for the file system: a path names a folder when it ends with "/".
bool NamesFolder(const std::wstring& path) { return !path.empty() && path.back() == L'/'; }

void OpenAsTheWindowDoes(const IpcMessage& handOff) {
  const PendingDispatch dispatch = ClassifyPendingFiles(handOff.files, NamesFolder);
  switch (dispatch.kind) {
    case PendingDispatch::Kind::Session:
      fuzz_support::Check(IsSessionPath(dispatch.path) && dispatch.files.empty());
      break;
    case PendingDispatch::Kind::Folder:
      fuzz_support::Check(NamesFolder(dispatch.path) && dispatch.files.empty());
      for (const std::wstring& file : handOff.files) fuzz_support::Check(!IsSessionPath(file));
      break;
    case PendingDispatch::Kind::Files: {
      size_t nonEmpty = 0;
      for (const std::wstring& file : handOff.files) {
        fuzz_support::Check(!IsSessionPath(file) && !NamesFolder(file));
        nonEmpty += !file.empty();
      }
      fuzz_support::Check(dispatch.files.size() == nonEmpty);
      for (const std::wstring& file : dispatch.files) fuzz_support::Check(!file.empty());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::optional<IpcMessage> message = ParseIpcMessage(content);
  if (!message) return 0;
  for (const std::wstring& file : message->files) fuzz_support::Check(file.find(L'\n') == std::wstring::npos);
  const std::optional<IpcMessage> again = ParseIpcMessage(BuildIpcMessage(message->files, message->update));
  fuzz_support::Check(again && again->files == message->files && again->update == message->update);

  QueueTarget window;
  auto done = std::make_shared<std::atomic<bool>>(false);
  const size_t count = message->files.size();
  window.DeliverHandOff(std::move(message->files), message->update, done);
  fuzz_support::Check(*done && window.queue.size() == 1 && window.queue.front().files.size() == count);
  for (const IpcMessage& handOff : window.queue) OpenAsTheWindowDoes(handOff);
  return 0;
}
