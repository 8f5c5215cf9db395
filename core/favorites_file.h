#pragma once
// Favorites files (".sgf"), which carry favorites between installations: an unsigned 64-bit
// little-endian length n, then n bytes, the favorites bytes of the calculation settings. No
// signature, no version, nothing after them.
#include <string>

#include "core/calc_dataset.h"

namespace core {

// The message shown when an export file cannot be written.
inline constexpr int kFileAccessFailedStringId = 1292;

enum class FavoritesFileResult {
  kRead,       // the favorites were read into the list
  kNotOpened,  // the file did not open; nothing changed
  kDamaged,    // the file opened but its length or favorites bytes are damaged; nothing changed
};

// Reads a favorites file into record's favorites: replace empties the list first, add merges by
// exact name (SeriographCalcDataset::ReadFavorites). The length is checked against the file's size
// and against INT32_MAX before anything is allocated; bytes after the n bytes are ignored. n below
// 4 (no favorite count) and favorites bytes that end before their counts are damaged.
FavoritesFileResult ReadFavoritesFile(const std::wstring& path, FavoritesReadMode mode,
                                      SeriographCalcDataset& record);
// The same for the process-wide calculation settings.
FavoritesFileResult ReadFavoritesFile(const std::wstring& path, FavoritesReadMode mode);

// Writes all favorites of record in list order, through a temporary file and a rename. False when
// the file could not be written (the caller shows WriteFailureMessage with error, the system's
// cause, when given); an existing file is then left as it was.
bool WriteFavoritesFile(const std::wstring& path, const SeriographCalcDataset& record, int* error = nullptr);

}  // namespace core
