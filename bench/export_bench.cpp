// Exports and printing of a tab with long series: the text table of 8 series of 10^6 samples
// (formatted in parallel row blocks and streamed), the MAT file of 8 series of 10^7 samples, the
// print of 4 series of 10^7 samples to a PDF at 600 dpi, and the copy that the user-interface
// thread takes when a print starts (references to the shared sample buffers).
// export_compare.py times numpy.savetxt, pandas.to_csv and scipy.io.savemat on the same data.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_application.h"
#include "tab/export_table.h"
#include "tab/tab_model.h"
#include "tab/widgets/print_pages.h"

namespace {

QApplication& Application() { return bench_support::BenchApplication(); }

// The same values as export_compare.py makes: series s holds sin(i * 1e-5 * (s + 1)) + s.
tab::SGTabModel& TabOf(size_t seriesCount, size_t samples) {
  static std::map<std::pair<size_t, size_t>, std::unique_ptr<tab::SGTabModel>> tabs;
  auto& model = tabs[{seriesCount, samples}];
  if (!model) {
    model = std::make_unique<tab::SGTabModel>();
    model->SetPlotSize(1200, 500);
    std::vector<std::vector<double>> series(seriesCount, std::vector<double>(samples));
    std::vector<std::wstring> names;
    for (size_t s = 0; s < seriesCount; ++s) {
      for (size_t i = 0; i < samples; ++i)
        series[s][i] = std::sin(static_cast<double>(i) * 1e-5 * static_cast<double>(s + 1)) + static_cast<double>(s);
      names.push_back(L"s" + std::to_wstring(s + 1));
    }
    model->AddSeriesSet(std::move(series), std::move(names));
  }
  return *model;
}

std::string TempPath(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder ? folder : "/tmp") + "/export_bench_" + std::to_string(getpid()) + "_" + name;
}

void BM_TextTable_8x1e6(benchmark::State& state) {
  tab::SGTabModel& model = TabOf(8, 1'000'000);
  const std::string path = TempPath("table.txt");
  for (auto _ : state) {
    if (!tab::WriteTextTableFile(model, path)) state.SkipWithError("write failed");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_TextTable_8x1e6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same table formatted into memory: the share of the formatting in the file export.
void BM_TextTableInMemory_8x1e6(benchmark::State& state) {
  tab::SGTabModel& model = TabOf(8, 1'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(tab::TextTableBytes(model, "\r\n").size());
}
BENCHMARK(BM_TextTableInMemory_8x1e6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatFile_8x1e7(benchmark::State& state) {
  tab::SGTabModel& model = TabOf(8, 10'000'000);
  const std::string path = TempPath("series.mat");
  for (auto _ : state) {
    if (!tab::WriteMatExport(model, path)) state.SkipWithError("write failed");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_MatFile_8x1e7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PrintSnapshot_4x1e7(benchmark::State& state) {
  Application();
  tab::SGTabModel& model = TabOf(4, 10'000'000);
  const std::array<std::wstring, 8> headers;
  for (auto _ : state) {
    PrintSnapshot snapshot = MakePrintSnapshot(model, headers, L"1", L"0");
    benchmark::DoNotOptimize(snapshot.model.get());
  }
}
BENCHMARK(BM_PrintSnapshot_4x1e7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintPdf600_4x1e7(benchmark::State& state) {
  Application();
  tab::SGTabModel& model = TabOf(4, 10'000'000);
  const std::string path = TempPath("print.pdf");
  const std::array<std::wstring, 8> headers{L"", L"No.", L"Name", L"Min", L"Max", L"Mean", L"PV", L"StdDev"};
  for (auto _ : state) {
    PrintSnapshot snapshot = MakePrintSnapshot(model, headers, L"4.9", L"-1");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    CompletePrintSnapshot(snapshot);
    if (!PrintPages(snapshot, printer)) state.SkipWithError("printer did not open");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_PrintPdf600_4x1e7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
