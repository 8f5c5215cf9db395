// Import speed of the data-file readers: a 100 MB CSV of 4 numeric columns, a 100 MB whitespace text
// file of the same numbers, and a MAT level-5 file of 10^7 doubles. The files are made at run time in
// SG_BENCH_DATA_DIR (kept there, so that data_import_compare.py can time pandas, numpy and scipy on
// the same files) or, without it, in a temporary folder that is removed again.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>

#include "core/data_file.h"
#include "core/mat_file.h"
#include "platform/text_codec.h"

namespace {

constexpr size_t kTextBytes = 100u << 20;
constexpr size_t kMatValues = 10'000'000;

// Four columns of random numbers with 10 significant digits, joined by separator, header first.
void WriteNumberTable(const std::string& path, char separator) {
  if (std::filesystem::exists(path)) return;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  std::string text = separator == ';' ? "a;b;c;d\n" : "a b c d\n";
  text.reserve(kTextBytes + 4096);
  char cell[32];
  while (text.size() < kTextBytes) {
    for (int k = 0; k < 4; ++k) {
      const auto end = std::to_chars(cell, cell + sizeof cell, value(random), std::chars_format::general, 10).ptr;
      text.append(cell, end);
      text.push_back(k < 3 ? separator : '\n');
    }
  }
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteMatFile(const std::string& path) {
  if (std::filesystem::exists(path)) return;
  std::vector<double> values(kMatValues);
  std::mt19937_64 random(11);
  std::normal_distribution<double> value(0.0, 1.0);
  for (double& v : values) v = value(random);
  core::MatFileData data;
  data.AddSeries("signal", "", "", values);
  data.parameters["rate"] = 1000.0;
  core::WriteMatV5File(path, data);
}

class DataFolder {
 public:
  DataFolder() {
    const char* given = std::getenv("SG_BENCH_DATA_DIR");
    if (given && *given) {
      path_ = given;
    } else {
      path_ = (std::filesystem::temp_directory_path() / ("sg-import-bench-" + std::to_string(::getpid()))).string();
      owned_ = true;
    }
    std::filesystem::create_directories(path_);
    WriteNumberTable(File("table.csv"), ';');
    WriteNumberTable(File("table.txt"), ' ');
    WriteMatFile(File("signal.mat"));
  }
  ~DataFolder() {
    if (owned_) std::filesystem::remove_all(path_);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool owned_ = false;
};

const DataFolder& Data() {
  static const DataFolder folder;
  return folder;
}

void Import(benchmark::State& state, const std::string& name) {
  const std::wstring path = platform::DecodeNarrowText(Data().File(name));
  size_t values = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> series;
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    int64_t end = 0;
    std::map<std::string, double> parameters;
    if (!core::LoadDataFile(path, series, labels, kinds, end, parameters)) state.SkipWithError("import failed");
    values = 0;
    for (const auto& s : series) values += s.size();
    benchmark::DoNotOptimize(series.data());
  }
  state.counters["values"] = static_cast<double>(values);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(Data().File(name))));
}

void BM_CsvImport(benchmark::State& state) { Import(state, "table.csv"); }
void BM_CsvImportOneThread(benchmark::State& state) {
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  Import(state, "table.csv");
  omp_set_num_threads(threads);
}
void BM_TextImport(benchmark::State& state) { Import(state, "table.txt"); }
void BM_MatV5Import(benchmark::State& state) { Import(state, "signal.mat"); }

BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImportOneThread)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_MatV5Import)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
