#include "core/version_line.h"

#include <algorithm>

#include "platform/program_file.h"
#include "platform/text_codec.h"

namespace core {

std::wstring ProgramVersionLine() {
  // The build's version comes as "major.minor.patch.0"; the line shows three parts.
  std::wstring version = platform::DecodeNarrowText(platform::ProgramVersion());
  if (version.size() > 2 && version.compare(version.size() - 2, 2, L".0") == 0 &&
      std::count(version.begin(), version.end(), L'.') == 3)
    version.resize(version.size() - 2);
  return L"Seriograph v" + version;
}

}  // namespace core
