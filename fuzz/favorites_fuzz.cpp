// Favorites files (".sgf") on any bytes, through the file reader that the favorites manager and
// batch mode use: a damaged file leaves the favorites as they were, and favorites it reads are
// written back into bytes that read as the same favorites, and into calculation settings that read
// back as the same settings. The first byte picks replace or add.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "calc/operation_catalogue.h"
#include "core/favorites_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/text_codec.h"

static std::wstring g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  calc::InstallOperationIdMapping();
  char folder[] = "/tmp/sg-favorites-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_path = platform::DecodePath(std::string(folder) + "/input.sgf");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const core::FavoritesReadMode mode = data[0] & 1 ? core::kFavoritesAdd : core::kFavoritesReplace;
  FILE* f = std::fopen(platform::EncodePath(g_path).c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  core::SeriographCalcDataset record;
  record.GetFavorites().push_back({{}, L"Smooth"});
  const core::SerializePayload before = record.WriteFavorites();
  const core::FavoritesFileResult result = core::ReadFavoritesFile(g_path, mode, record);
  if (result != core::FavoritesFileResult::kRead) {
    fuzz_support::Check(record.WriteFavorites() == before);
    return 0;
  }
  fuzz_support::Check(core::WriteFavoritesFile(g_path, record));
  core::SeriographCalcDataset again;
  fuzz_support::Check(core::ReadFavoritesFile(g_path, core::kFavoritesReplace, again) ==
                      core::FavoritesFileResult::kRead);
  fuzz_support::Check(again.WriteFavorites() == record.WriteFavorites());

  // The favorites are part of the calculation settings: saved with them and read back at the
  // next start as the same settings.
  const core::SerializePayload settings = record.Serialize();
  core::SeriographCalcDataset nextStart;
  fuzz_support::Check(nextStart.Deserialize(settings));
  fuzz_support::Check(nextStart.Serialize() == settings && nextStart.WriteFavorites() == record.WriteFavorites());
  return 0;
}
