// Live updating: applying one step's chunk of 1,000 appended lines to a tab of 8 series, with the
// repaint that follows it (10^6 samples per series) and without it (10^6 and 10^7). Floors: under
// 10 ms per step either way. The series keep growing from iteration to iteration, as a followed
// file does; their buffers grow in place with room to spare, so an occasional copy is included.
//
// BM_LagFromWriteToPaint: a writer thread appends 10^5 lines per second for 10 s to a file that a
// worker follows; each chunk is applied and painted as the tab page does it, and the time from a
// line's write to the end of the paint that shows it is measured (mean and maximum, first and last
// second). Floor: under 100 ms and not growing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_application.h"
#include "tab/live_update_worker.h"
#include "tab/tab_model.h"
#include "tab/widgets/plot_renderer.h"

namespace {

constexpr size_t kSeriesCount = 8;
constexpr size_t kChunkLines = 1000;
constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 500;

QApplication& Application() { return bench_support::BenchApplication(); }

std::unique_ptr<tab::SGTabModel> TabOf(size_t samples) {
  auto m = std::make_unique<tab::SGTabModel>();
  m->SetPlotSize(kPlotWidth, kPlotHeight);
  std::vector<std::vector<double>> series(kSeriesCount, std::vector<double>(samples));
  std::vector<std::wstring> names(kSeriesCount);
  for (size_t s = 0; s < kSeriesCount; ++s) {
    for (size_t i = 0; i < samples; ++i) series[s][i] = std::sin(static_cast<double>(i) * 1e-5 * static_cast<double>(s + 1));
  }
  m->AddSeriesSet(std::move(series), std::move(names));
  m->m_seriesCountAtLoad = static_cast<int>(kSeriesCount);
  return m;
}

tab::UpdateChunk ChunkOfLines(size_t first) {
  tab::UpdateChunk chunk;
  chunk.kind = tab::UpdateChunk::Kind::Data;
  chunk.series.assign(kSeriesCount, std::vector<double>(kChunkLines));
  for (size_t s = 0; s < kSeriesCount; ++s) {
    for (size_t i = 0; i < kChunkLines; ++i) chunk.series[s][i] = std::cos(static_cast<double>(first + i) * 1e-3);
  }
  return chunk;
}

void ApplyChunks(benchmark::State& state, bool paint) {
  if (paint) Application();
  auto model = TabOf(static_cast<size_t>(state.range(0)));
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  const PlotOptions options;
  // The first step after a load takes in every sample once (and gives each buffer room to grow);
  // the steps measured are the ones that follow.
  model->ApplyUpdateChunk(ChunkOfLines(0));
  size_t first = kChunkLines;
  for (auto _ : state) {
    state.PauseTiming();
    const tab::UpdateChunk chunk = ChunkOfLines(first);
    first += kChunkLines;
    state.ResumeTiming();
    model->ApplyUpdateChunk(chunk);
    if (paint) {
      QPainter painter(&image);
      DrawPlot(painter, *model, QRect(0, 0, kPlotWidth, kPlotHeight), false, options);
    }
    benchmark::DoNotOptimize(model->m_statMean.data());
  }
  state.counters["floor_ms"] = 10;
}

void BM_ApplyChunkAndPaint(benchmark::State& state) { ApplyChunks(state, true); }
BENCHMARK(BM_ApplyChunkAndPaint)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ApplyChunk(benchmark::State& state) { ApplyChunks(state, false); }
BENCHMARK(BM_ApplyChunk)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// Nanoseconds on the steady clock; the writer puts its write time into each line.
int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_LagFromWriteToPaint(benchmark::State& state) {
  Application();
  constexpr int kLinesPerSecond = 100'000;
  constexpr int kSeconds = 10;
  constexpr int kLinesPerWrite = 100;  // one write per millisecond
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sg_live_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "grow.txt").string();
  std::ofstream(path) << "0 0\n0 0\n";
  for (auto _ : state) {
    tab::SGTabModel model;
    model.SetPlotSize(kPlotWidth, kPlotHeight);
    model.LoadFile(std::wstring(path.begin(), path.end()), true);
    model.m_updating = true;

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<tab::UpdateChunk> inbox;
    tab::LiveUpdateWorker worker(tab::LiveUpdateReader(model.FollowedFileNow()),
                                 [&](tab::UpdateChunk&& chunk) {
                                   {
                                     const std::lock_guard lock(mutex);
                                     inbox.push_back(std::move(chunk));
                                   }
                                   arrived.notify_one();
                                 },
                                 1);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
      std::ofstream out(path, std::ios::app);
      const auto start = std::chrono::steady_clock::now();
      for (int64_t written = 0; written < int64_t{kLinesPerSecond} * kSeconds; written += kLinesPerWrite) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(written * 1'000'000 / kLinesPerSecond));
        std::string lines;
        const int64_t now = NowNanoseconds();
        for (int i = 0; i < kLinesPerWrite; ++i) lines += std::to_string(now) + " " + std::to_string(i) + "\n";
        out << lines << std::flush;
      }
      writing = false;
    });

    QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
    const PlotOptions options;
    const int64_t begin = NowNanoseconds();
    double firstSum = 0, lastSum = 0, firstMax = 0, lastMax = 0;
    int64_t firstCount = 0, lastCount = 0;
    for (;;) {
      tab::UpdateChunk chunk;
      {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::milliseconds(500), [&] { return !inbox.empty(); })) {
          if (!writing) break;
          continue;
        }
        chunk = std::move(inbox.front());
        inbox.pop_front();
      }
      // As the tab page does: the worker may read on once the chunk is applied; the paint follows.
      model.ApplyUpdateChunk(chunk);
      worker.Applied();
      {
        QPainter painter(&image);
        DrawPlot(painter, model, QRect(0, 0, kPlotWidth, kPlotHeight), false, options);
      }
      if (chunk.kind != tab::UpdateChunk::Kind::Data || chunk.series.empty() || chunk.series[0].empty()) {
        if (!writing) break;
        continue;
      }
      // The oldest line of the chunk waited longest.
      const int64_t painted = NowNanoseconds();
      const double lagMs = static_cast<double>(painted - static_cast<int64_t>(chunk.series[0].front())) / 1e6;
      const double elapsed = static_cast<double>(painted - begin) / 1e9;
      if (elapsed < 1.0) {
        firstSum += lagMs;
        firstMax = std::max(firstMax, lagMs);
        ++firstCount;
      } else if (elapsed > kSeconds - 1.0) {
        lastSum += lagMs;
        lastMax = std::max(lastMax, lagMs);
        ++lastCount;
      }
    }
    writer.join();
    worker.Stop();
    worker.Join(std::chrono::seconds(2));
    state.counters["lag_first_second_mean_ms"] = firstCount ? firstSum / static_cast<double>(firstCount) : -1;
    state.counters["lag_first_second_max_ms"] = firstMax;
    state.counters["lag_last_second_mean_ms"] = lastCount ? lastSum / static_cast<double>(lastCount) : -1;
    state.counters["lag_last_second_max_ms"] = lastMax;
    state.counters["samples"] = static_cast<double>(model.m_sampleCount);
    state.counters["floor_ms"] = 100;
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_LagFromWriteToPaint)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
