// Reading favorites bytes of 10^4, 10^5 and 10^6 favorites with distinct names (each one is merged
// by name into the list). The time per favorite must stay flat: the reported complexity is O(N),
// and the per-item rate at 10^6 is compared against the one at 10^4 in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"

namespace {

const core::SerializePayload& FavoritesBytes(int64_t count) {
  static std::map<int64_t, core::SerializePayload> cache;
  auto& bytes = cache[count];
  if (bytes.empty()) {
    calc::InstallOperationIdMapping();
    core::SeriographCalcDataset record;
    auto& favorites = record.GetFavorites();
    favorites.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
      favorites.push_back({{{calc::FindOperationIndexById(0), L"5;+", L""}}, L"Favorite " + std::to_wstring(i)});
    bytes = record.WriteFavorites();
  }
  return bytes;
}

void BM_ReadFavorites(benchmark::State& state) {
  const core::SerializePayload& bytes = FavoritesBytes(state.range(0));
  for (auto _ : state) {
    core::SeriographCalcDataset record;
    core::SerializeCursor cursor(bytes);
    if (!record.ReadFavorites(cursor, core::kFavoritesReplace)) state.SkipWithError("damaged");
    benchmark::DoNotOptimize(record.GetFavorites().data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFavorites)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
