#include "fuzz/fuzz_support.h"

#include "core/log.h"
#include "platform/message_sink.h"

namespace fuzz_support {
namespace {

class SilentSink final : public platform::MessageSink {
 public:
  bool ShowLogMessage(const platform::LogMessage&) override { return false; }
  void ShowPlainError(const std::wstring&, const std::wstring&) override {}
};

}  // namespace

void QuietLogging() {
  static SilentSink sink;
  platform::SetMessageSink(&sink);
  setenv("TR_LOGLEVEL", "-9", 1);
  core::InitLogLevels();
}

}  // namespace fuzz_support
