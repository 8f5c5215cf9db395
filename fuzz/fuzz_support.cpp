/*
 * Shared run-time support for the fuzz targets: it silences messages, makes a temporary path and
 * drives a file through a tab model. A target calls QuietLogging once at start, then LoadIntoTab
 * for each input, which overwrites the file at the same path and uses a new model.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>

#include "core/log.h"
#include "platform/message_sink.h"
#include "platform/text_codec.h"
#include "tab/tab_model.h"

namespace fuzz_support {
namespace {

class SilentSink final : public platform::MessageSink {
 public:
  bool ShowLogMessage(const platform::LogMessage&) override { return false; }
  void ShowPlainError(const std::wstring&, const std::wstring&) override {}
};

}  // namespace

void QuietLogging() {
  // Static because its address is handed over and must stay valid after this function returns.
  static SilentSink sink;
  platform::SetMessageSink(&sink);
  setenv("TR_LOGLEVEL", "-9", 1);
  core::InitLogLevels();
}

std::string TemporaryInputPath(const char* extension) {
  char folder[] = "/tmp/sg-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  return std::string(folder) + "/input" + extension;
}

void LoadIntoTab(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  const bool written = std::fwrite(data, 1, size, f) == size;
  // fclose comes first in the condition so that the file is closed even after a short write; it
  // also flushes, so a full disk may show only here.
  if (std::fclose(f) != 0 || !written) std::abort();
  tab::SGTabModel model;
  model.SetPlotSize(500, 300);
  model.LoadFile(platform::DecodePath(path), false);
  // A negative count would become a huge n and fail the m_indexX check below.
  const size_t n = static_cast<size_t>(model.m_sampleCount);
  Check(model.m_displayedSeries.size() == model.m_rawSeries.size());
  Check(model.m_names.size() == model.m_rawSeries.size() && model.m_steps.size() == model.m_rawSeries.size());
  Check(model.m_seriesList.size() == model.m_rawSeries.size());
  for (size_t i = 0; i < model.m_rawSeries.size(); ++i)
    Check(model.m_rawSeries[i].size() == n && model.m_displayedSeries[i].size() == n);
  Check(model.m_indexX.size() == n);
  // Without series the tab is an empty one.
  if (model.m_rawSeries.empty() && model.m_indexColumn == 0) Check(model.m_sampleCount == tab::kDefaultSampleCount);
}

}  // namespace fuzz_support
