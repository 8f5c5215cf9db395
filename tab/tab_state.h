#pragma once
// The tab-state record: one tab's whole state (labels, file name, view, every series with its
// loaded and displayed samples, check state and steps, the selected series) as it goes into
// session files and undo snapshots.
//
// In memory a record is a TabState whose samples are shared buffers: capturing a tab copies no
// samples that a previous capture already holds, and two states compare equal exactly when their
// record bytes would (texts byte for byte, doubles bit for bit). Bytes are made only for files.
//
// Record layout, little-endian: four texts (x label, y label, title, file name; int32 byte count +
// UTF-8 bytes), int32 -1 and the view (x min, x max, y max, y min), int32 S, int32 N, S series
// entries (name, int32 checked, N loaded doubles, N displayed doubles, int32 K, K steps of int32
// operation id + parameters + output), int32 selected series. Records of older versions have no
// -1 and no view. A tab whose index is a file column holds that column as an ordinary entry at its
// file position and, after the selected series, the int32 column number, which older readers skip
// by the record length.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_stream.h"
#include "core/sample_buffer.h"

namespace tab {

class SGTabModel;

struct TabStateStep {
  int32_t operationId = 0;  // persistent id, not the catalogue index
  std::string parameters;   // UTF-8
  std::string output;
};

struct TabStateSeries {
  std::string name;  // UTF-8
  bool checked = true;
  core::SampleBuffer loaded;
  core::SampleBuffer displayed;
  std::vector<TabStateStep> steps;
};

struct TabState {
  std::string xAxisLabel, yAxisLabel, title, fileName;  // UTF-8
  bool hasView = true;
  double viewXMin = 0.0, viewXMax = 100.0, viewYMax = 100.0, viewYMin = 0.0;
  int32_t sampleCount = 100;  // N
  std::vector<TabStateSeries> series;
  int32_t selectedSeries = -1;  // position in series, -1 for none
  int32_t indexColumn = 0;      // 1-based position of the index entry; 0 when there is none
};

// Equal exactly when the records' bytes would be.
bool SameTabState(const TabState& a, const TabState& b);

// Sample arrays of earlier states that a new capture may share instead of copying.
class SampleBufferPool {
 public:
  void Add(const core::SampleBuffer& buffer);
  void AddState(const TabState& state);
  // A buffer of the pool with exactly these samples (bit for bit), else samples itself.
  core::SampleBuffer Share(const core::SampleBuffer& samples) const;
  // A buffer of the pool with exactly these samples, else a new copy.
  core::SampleBuffer ShareOrCopy(std::span<const double> samples) const;

 private:
  const core::SampleBuffer* Find(std::span<const double> samples) const;

  std::vector<core::SampleBuffer> buffers_;
};

// The tab's state (the index series, when a file column, inserted at its file position).
TabState SerializeState(const SGTabModel& model, const SampleBufferPool& pool = SampleBufferPool());

// Fills a freshly built tab from a sound state. An entry marked as the index column becomes the
// index again when it can be one (no steps, displayed equal to loaded, finite, strictly
// increasing); else it stays a series. The stored view is kept inside what the user could set.
void RestoreState(SGTabModel& model, const TabState& state);

// --- bytes ---
uint64_t TabStateRecordSize(const TabState& state);
void WriteTabStateRecord(const TabState& state, core::ByteSink& sink);
// Parses one record that fills the reader's frame; nullopt when any length or count does not fit
// the bytes left. Bytes after the known fields are skipped.
std::optional<TabState> ReadTabStateRecord(core::FrameReader& reader);

}  // namespace tab
