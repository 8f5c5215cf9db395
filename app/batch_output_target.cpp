/*
 * Compares the output with the inputs by what stat finds, so that a link to an input counts as
 * that input; an input that stat cannot find matches no existing output.
 */
#include "app/batch_output_target.h"

#include <sys/stat.h>

#include "core/utilities.h"

bool OutputNamesAnInput(const std::wstring& output, const std::vector<std::wstring>& inputs) {
  const std::string outputPath = core::NativePath(output);
  struct stat target {};
  const bool exists = ::stat(outputPath.c_str(), &target) == 0;
  for (const std::wstring& input : inputs) {
    const std::string inputPath = core::NativePath(input);
    if (!exists) {
      if (inputPath == outputPath) return true;
      continue;
    }
    struct stat source {};
    if (::stat(inputPath.c_str(), &source) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino)
      return true;
  }
  return false;
}
