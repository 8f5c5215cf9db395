// The two settings records on any payload (the first byte picks the display or the calculation
// settings): a payload they reject leaves them as they were, and one they accept is written back
// into a payload that reads as the same record.
#include <cstdint>
#include <span>

#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/display_dataset.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  calc::InstallOperationIdMapping();
  return 0;
}

template <typename Record>
void RoundTrip(std::span<const uint8_t> payload) {
  Record record;
  const core::SerializePayload before = record.Serialize();
  if (!record.Deserialize(payload)) {
    fuzz_support::Check(record.Serialize() == before);
    return;
  }
  const core::SerializePayload written = record.Serialize();
  Record again;
  fuzz_support::Check(again.Deserialize(written));
  fuzz_support::Check(again.Serialize() == written);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> payload(data + 1, size - 1);
  if (data[0] & 1)
    RoundTrip<core::SeriographCalcDataset>(payload);
  else
    RoundTrip<core::SeriographDisplayDataset>(payload);
  return 0;
}
