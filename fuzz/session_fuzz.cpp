// The session payload on any bytes, the whole way a session file or an undo snapshot goes: the
// reader must stay inside the payload, a payload it accepts must be written back to bytes that
// read as the same session, and every tab record is restored into a tab. A restored tab holds no
// more samples than the bytes could carry, and its capture (what an undo snapshot holds) restores
// into a tab whose capture is the same (up to the widening of a view too narrow for the pixels).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/session_file.h"
#include "calc/operation_catalogue.h"
#include "fuzz/fuzz_support.h"
#include "tab/tab_model.h"
#include "tab/tab_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  calc::InstallOperationIdMapping();
  return 0;
}

namespace {

void CheckTab(const tab::SGTabModel& model, size_t payloadBytes) {
  const auto n = static_cast<size_t>(model.m_sampleCount);
  fuzz_support::Check(model.m_displayedSeries.size() == model.m_rawSeries.size() &&
                      model.m_names.size() == model.m_rawSeries.size() &&
                      model.m_steps.size() == model.m_rawSeries.size() &&
                      model.m_seriesList.size() == model.m_rawSeries.size());
  for (size_t i = 0; i < model.m_rawSeries.size(); ++i)
    fuzz_support::Check(model.m_rawSeries[i].size() == n && model.m_displayedSeries[i].size() == n);
  fuzz_support::Check(model.m_indexX.size() == n);
  // A tab without series or index is the empty tab a new tab is; one with them holds samples
  // that the payload carried.
  if (model.m_rawSeries.empty() && model.m_indexColumn == 0)
    fuzz_support::Check(model.m_sampleCount == tab::kDefaultSampleCount);
  else
    fuzz_support::Check(n * sizeof(double) <= payloadBytes);
}

// The bounds of one axis agree within twice the minimal span of a 500-pixel plot (taken as at 1
// for a view at zero, as the widening does).
void CheckViewBoundsClose(double lo, double hi, double lo2, double hi2) {
  double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  if (magnitude == 0.0) magnitude = 1.0;
  const double minimalSpan = 2 * std::max(magnitude * DBL_EPSILON * 500, DBL_MIN);
  fuzz_support::Check(std::isfinite(lo2) && std::isfinite(hi2));
  fuzz_support::Check(std::fabs(lo - lo2) <= 2 * minimalSpan && std::fabs(hi - hi2) <= 2 * minimalSpan);
}

tab::TabState RestoreAndCapture(const tab::TabState& state, size_t payloadBytes) {
  tab::SGTabModel model;
  model.SetPlotSize(500, 300);
  tab::RestoreState(model, state);
  CheckTab(model, payloadBytes);
  return tab::SerializeState(model);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::MemoryByteSource source(data, size);
  core::FrameReader reader(source, size);
  const std::optional<SessionSnapshot> session = ReadSessionPayload(reader);
  if (!session) return 0;
  fuzz_support::Check(session->selected >= 0 && session->selected <= static_cast<int32_t>(session->tabs.size()));
  fuzz_support::Check(session->tabCounter >= 0);

  core::VectorByteSink sink;
  WriteSessionPayload(*session, sink);
  fuzz_support::Check(sink.bytes.size() == SessionPayloadSize(*session));
  core::MemoryByteSource again(sink.bytes.data(), sink.bytes.size());
  core::FrameReader againReader(again, sink.bytes.size());
  const std::optional<SessionSnapshot> back = ReadSessionPayload(againReader);
  fuzz_support::Check(back && SameSession(*back, *session));

  for (const SessionTab& t : session->tabs) {
    const tab::TabState snapshot = RestoreAndCapture(t.state, size);
    tab::TabState second = RestoreAndCapture(snapshot, size);
    // A view narrower than the plot's pixels can resolve is widened to the minimal span when it is
    // restored (one of a record without view, a single point, at the second restore), which may
    // move its bounds by about that span again; all else comes back.
    CheckViewBoundsClose(snapshot.viewXMin, snapshot.viewXMax, second.viewXMin, second.viewXMax);
    CheckViewBoundsClose(snapshot.viewYMin, snapshot.viewYMax, second.viewYMin, second.viewYMax);
    second.viewXMin = snapshot.viewXMin;
    second.viewXMax = snapshot.viewXMax;
    second.viewYMax = snapshot.viewYMax;
    second.viewYMin = snapshot.viewYMin;
    fuzz_support::Check(tab::SameTabState(second, snapshot));
  }
  return 0;
}
