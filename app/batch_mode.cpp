/*
 * Runs one unattended job from the command line: loads a data file, reads a favorites file,
 * applies to each series the favorite named for it, and writes the result in the format chosen
 * from the output path. RunBatch works in that order and returns at the first failure with a
 * logged message and an exit code, so the output is not touched until the series have been worked
 * through. RunBatchMode is the entry: it leaves other command lines alone and puts the code into
 * m_exitCode.
 */
#include "app/batch_mode.h"

#include <cstdint>
#include <map>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "app/batch_output.h"
#include "app/batch_output_target.h"
#include "app/seriograph_app.h"
#include "calc/operation_catalogue.h"
#include "calc/operation_executor.h"
#include "core/atomic_file.h"
#include "core/calc_dataset.h"
#include "core/data_file.h"
#include "core/favorites_file.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/mat_file.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace {

// Ends the run: one line that names the cause, and the exit code for the caller.
int Fail(int code, const std::string& key, const std::wstring& message) {
  core::Log(key, core::LOG_ERROR) << message << std::endl;
  return code;
}

// Names the favorite, the step (counted from 1) and its operation, in English like every line of
// batch mode.
std::wstring StepFailureMessage(const std::wstring& favorite, size_t step, const core::CalcStep& calcStep,
                                size_t series) {
  // Both numbers come in counted from 0 and are shown counted from 1: step 0 on series 1 reads
  // "Step 1" and "series 2".
  return L"Step " + std::to_wstring(step + 1) + L" (" + calc::OperationName(calcStep.operation, core::kLanguageEnglish) +
         L", parameters \"" + calcStep.parameters + L"\") of the favorite \"" + favorite + L"\" failed on series " +
         std::to_wstring(series + 1) + L"; nothing is written";
}

bool WriteBytes(const std::wstring& path, std::span<const uint8_t> bytes, int& error) {
  return core::WriteFileAtomically(core::NativePath(path), bytes, &error);
}

int RunBatch(const CSGCommandLineInfo& info) {
  const std::wstring dataPath = info.Value(kKeyBatchDataFile);
  const std::wstring favoritesPath = info.Value(kKeyBatchFavoritesFile);
  const std::wstring outputPath = info.Value(kKeyBatchOutputFile);

  std::vector<std::vector<double>> series;
  std::vector<std::wstring> labels;
  std::vector<int> kinds;
  int64_t endPosition = 0;
  std::map<std::string, double> matParameters;
  core::DataFileFailure failure = core::DataFileFailure::kNone;
  core::DataFileNotices notices;
  const bool loaded = core::LoadDataFile(dataPath, series, labels, kinds, endPosition, matParameters, &failure,
                                         false, &notices);
  // Logged before the result is checked, so a load that fails still reports its notices.
  core::LogDataFileNotices(dataPath, notices, core::kLanguageEnglish);
  // No series or no sample is no success either: there is nothing to work and nothing to write.
  if (!loaded || failure != core::DataFileFailure::kNone)
    return Fail(kBatchDataFileUnreadable, "batch:data:failed", core::DataFileFailureMessage(dataPath, failure, core::kLanguageEnglish));
  for (const auto& s : series)
    if (s.size() != series.front().size())
      return Fail(kBatchSeriesLengthsDiffer, "batch:data:lengths", L"The series of \"" + dataPath + L"\" differ in length");

  // The read replaces the favorites in the calculation dataset, so it has to come before
  // GetFavorites is searched below; the lookup then sees the names of this file.
  switch (core::ReadFavoritesFile(favoritesPath, core::kFavoritesReplace)) {
    case core::FavoritesFileResult::kRead:
      break;
    case core::FavoritesFileResult::kNotOpened:
      return Fail(kBatchFavoritesFileNotOpened, "batch:favorites:failed",
                  L"Cannot open the favorites file \"" + favoritesPath + L"\"");
    case core::FavoritesFileResult::kDamaged:
      // Going on would silently apply the user's own favorites of the same names.
      return Fail(kBatchFavoritesFileDamaged, "batch:favorites:damaged",
                  L"The favorites file \"" + favoritesPath + L"\" is damaged");
  }

  // n separators give n + 1 names, empty ones included.
  std::vector<std::wstring> names{L""};
  // The names stand in series order: "A§§B" gives "A", "" and "B" for three series. An empty value
  // gives one empty name, which fits a data file with a single series.
  for (wchar_t c : info.Value(kKeyBatchFavoriteNames)) {
    if (c == L'\u00A7')
      names.emplace_back();
    else
      names.back() += c;
  }
  if (names.size() != series.size())
    return Fail(kBatchNameCountMismatch, "batch:names:count",
                L"" + std::to_wstring(names.size()) + L" favorite names for " + std::to_wstring(series.size()) + L" series");

  const auto& favorites = core::GetCalcDataset().GetFavorites();
  std::vector<std::vector<std::wstring>> outputs(series.size());
  for (size_t i = 0; i < series.size(); ++i) {
    // An empty name means no favorite for this series: it is written as loaded and has no step
    // outputs.
    if (names[i].empty()) continue;
    const core::Favorite* favorite = nullptr;
    for (const auto& f : favorites)
      if (f.name == names[i]) favorite = &f;  // the file's names are unique after a replace
    if (!favorite)
      return Fail(kBatchUnknownFavorite, "batch:favorite:unknown", L"No favorite named \"" + names[i] + L"\"");
    for (size_t j = 0; j < favorite->steps.size(); ++j) {
      const core::CalcStep& step = favorite->steps[j];
      // The step's output text is copied, so the run fills the copy and leaves the favorite as it
      // was read.
      std::wstring output = step.output;
      bool failed = false;
      // The result goes back into series[i], so the next step works on what this one made. The
      // whole set is passed along, and series before i already hold their final values, while
      // later ones are still as loaded.
      series[i] = calc::ExecuteOperation(step.operation, step.parameters, output, static_cast<int>(i), series, nullptr,
                                         &failed);
      // A failed step leaves its series as it was: writing that would pass unprocessed data off
      // as the favorite's result.
      if (failed)
        return Fail(kBatchStepFailed, "batch:step:failed", StepFailureMessage(names[i], j, step, i));
      outputs[i].push_back(output);
    }
  }

  // Checked after the work but before anything is written, since this is the last point at which
  // an input file could still be spared.
  if (OutputNamesAnInput(outputPath, {dataPath, favoritesPath}))
    return Fail(kBatchOutputNotWritten, "batch:output:input",
                L"The output file \"" + outputPath + L"\" is one of the input files; nothing is written");

  bool written = false;
  int error = 0;
  const BatchOutputFormat format = ChooseBatchOutputFormat(outputPath, dataPath);
  switch (format) {
    case BatchOutputFormat::kMatV4:
    case BatchOutputFormat::kMatV5: {
      const bool levelFour = format == BatchOutputFormat::kMatV4;
      std::vector<std::string> narrowLabels;
      // There may be fewer labels than series; the missing ones become empty, so that matNames[i]
      // below exists for every series.
      for (size_t i = 0; i < series.size(); ++i)
        narrowLabels.push_back(platform::EncodeNarrowText(labels.size() > i ? labels[i] : L""));
      const std::vector<std::string> matNames = core::MakeMatNamesForWriting(narrowLabels);
      core::MatFileData data;
      for (size_t i = 0; i < series.size(); ++i) data.AddSeries(matNames[i], "", "", series[i]);
      if (levelFour) {
        written = core::WriteMatV4File(core::NativePath(outputPath), data, &error);
      } else {
        // Only the level 5 branch hands over the parameters read from the data file and the texts
        // the steps put out; a level 4 file gets the series alone.
        data.parameters = matParameters;
        data.texts = BatchTextItems(outputs);
        written = core::WriteMatV5File(core::NativePath(outputPath), data, &error);
      }
      break;
    }
    case BatchOutputFormat::kRawDoubles: {
      if (series.size() != 1)
        return Fail(kBatchRawOutputNeedsOneSeries, "batch:output:series",
                    L"Raw output takes exactly one series, not " + std::to_wstring(series.size()));
      // The samples go out as they lie in memory, without header, count or label: 1000 samples
      // make 8000 bytes. With nothing to part one series from the next, more than one is refused
      // above.
      const auto* bytes = reinterpret_cast<const uint8_t*>(series.front().data());
      written = WriteBytes(outputPath, std::span<const uint8_t>(bytes, series.front().size() * sizeof(double)), error);
      break;
    }
    case BatchOutputFormat::kTextTable: {
      const std::string table = BuildBatchTextTable(labels, series);
      written = WriteBytes(outputPath, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.data()), table.size()),
                           error);
      break;
    }
  }
  if (!written)
    return Fail(kBatchOutputNotWritten, "batch:output:failed",
                L"Cannot write the output file \"" + outputPath + L"\": " + platform::DecodeNarrowText(core::ErrorText(error)));
  return kBatchSucceeded;
}

}  // namespace

// False means that this is no batch run and the caller goes on as usual. True means that the run
// is over, whether it succeeded or not; m_exitCode tells which.
bool CSeriographApp::RunBatchMode(const CSGCommandLineInfo& info) {
  if (!info.m_batch) return false;
  try {
    m_exitCode = RunBatch(info);
  } catch (const std::bad_alloc&) {
    // Legal sizes can still be beyond the memory (a step's working copies of a huge series).
    m_exitCode = Fail(kBatchDataFileUnreadable, "batch:data:memory",
                      core::DataFileFailureMessage(info.Value(kKeyBatchDataFile), core::DataFileFailure::kTooLarge,
                                                   core::kLanguageEnglish));
  }
  return true;
}
