/*
 * Decides the format of a batch result from the file extensions and prepares the content that the
 * formats need. ChooseBatchOutputFormat gives the format; for the text table BuildBatchTextTable
 * then makes the complete bytes, and for a level 5 file BatchTextItems makes the named texts. No
 * function here writes a file; that is left to the caller.
 */
#include "app/batch_output.h"

#include <algorithm>
#include <cwctype>

#include "core/mat_file.h"
#include "core/utilities.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace {

std::wstring UpperExtension(const std::wstring& path) {
  std::string folder, stem, extension;
  core::SplitPath(core::NativePath(path), folder, stem, extension);
  std::wstring upper = platform::DecodeNarrowText(extension);
  // Upper case lets ".mat", ".Mat" and ".MAT" compare equal; the dot is part of the extension.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
  return upper;
}

void AppendUtf16(std::string& out, const std::wstring& text) {
  for (wchar_t wc : text) {
    auto cp = static_cast<uint32_t>(wc);
    auto unit = [&out](uint32_t u) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    };
    // A line feed gets its carriage return here, so the table itself is built with plain line
    // feeds.
    if (cp == L'\n') unit('\r');
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Characters above 0xFFFF need two units. For 0x1F600 the rest is 0xF600: its upper bits
      // 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp > 0x10FFFF ? '?' : cp);
    }
  }
}

}  // namespace

BatchOutputFormat ChooseBatchOutputFormat(const std::wstring& outputPath, const std::wstring& dataPath) {
  const std::wstring extension = UpperExtension(outputPath);
  if (extension == L".MAT") {
    const bool levelFourInput = UpperExtension(dataPath) == L".MAT" && core::IsMatV4File(core::NativePath(dataPath));
    return levelFourInput ? BatchOutputFormat::kMatV4 : BatchOutputFormat::kMatV5;
  }
  if (extension == L".BIN") return BatchOutputFormat::kRawDoubles;
  return BatchOutputFormat::kTextTable;
}

std::string BuildBatchTextTable(const std::vector<std::wstring>& labels, const std::vector<std::vector<double>>& series) {
  std::wstring table;
  if (std::any_of(labels.begin(), labels.end(), [](const std::wstring& l) { return !l.empty(); })) {
    for (size_t i = 0; i < labels.size(); ++i) table += (i ? L"\u00A7" : L"") + labels[i];
    table += L'\n';
  }
  const size_t rows = series.empty() ? 0 : series.front().size();
  for (size_t r = 0; r < rows; ++r) {
    for (size_t i = 0; i < series.size(); ++i) {
      // The tab comes before the check for a sample, so a series that has ended keeps its column
      // and the cells after it stay in place.
      if (i) table += L'\t';
      if (r < series[i].size()) table += platform::DecodeNarrowText(platform::FormatC("%6.9f", series[i][r]));
    }
    table += L'\n';
  }
  std::string bytes = "\xFF\xFE";
  AppendUtf16(bytes, table);
  return bytes;
}

std::map<std::string, std::string> BatchTextItems(const std::vector<std::vector<std::wstring>>& outputs) {
  std::map<std::string, std::string> items;
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = 0; j < outputs[i].size(); ++j) {
      std::wstring text = outputs[i][j];
      if (text.empty()) continue;
      std::replace_if(text.begin(), text.end(), [](wchar_t c) { return c == L'{' || c == L'}' || c == L'#'; }, L';');
      // Both numbers count from 0, and skipped empty outputs leave gaps: outputs "a", "" and "b"
      // of the first series become "Output 0-0" and "Output 0-2".
      items[platform::FormatC("Output %zu-%zu", i, j)] = platform::EncodeNarrowText(text);
    }
  }
  return items;
}
