#pragma once
// MATLAB MAT files of level 4 and level 5 (published binary formats): the subset that the program
// writes and reads. Level 4: little-endian double items. Level 5: uncompressed little-endian files
// of double arrays (series) and 1x1 structures, whose scalar double fields are parameters and whose
// character fields are texts. Names are byte texts (UTF-8).
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/data_file_notices.h"

namespace core {

// One series of a MAT file: a name and values that the entry either owns (filled by a reader) or
// borrows from its caller (the export and the batch mode hand their own series).
struct MatSeriesEntry {
  std::string name;
  std::string text1;  // never written
  std::string text2;  // never written
  std::vector<double> ownedValues;
  std::span<const double> borrowedValues;
  bool borrowed = false;

  std::span<const double> Values() const { return borrowed ? borrowedValues : std::span<const double>(ownedValues); }
};

// What a MAT file carries for the program.
class MatFileData {
 public:
  MatFileData() = default;
  MatFileData(const MatFileData&) = delete;
  MatFileData& operator=(const MatFileData&) = delete;
  MatFileData(MatFileData&&) = default;
  MatFileData& operator=(MatFileData&&) = default;

  // Adds an entry that refers to values the caller keeps alive while the container is used.
  // Names are stored unchanged (callers repair them with MakeValidMatName).
  void AddSeries(const std::string& name, const std::string& text1, const std::string& text2,
                 std::span<const double> values);
  // Adds an entry that owns its values.
  void AddOwnedSeries(const std::string& name, std::vector<double> values);

  std::vector<MatSeriesEntry>& series() { return series_; }
  const std::vector<MatSeriesEntry>& series() const { return series_; }
  int seriesCounter() const { return seriesCounter_; }

  std::map<std::string, double> parameters;  // level 5: the fields of the structure "params"
  std::map<std::string, std::string> texts;  // level 5: the fields of the structure "strings"
  int compressedElements = 0;                // level 5, read: compressed elements, skipped unread
  std::vector<std::string> compressedNames;  // read: their variable names (empty where not readable)
  std::vector<MatMatrixVariable> matrices;   // read: arrays that are no vector, taken whole as series

 private:
  std::vector<MatSeriesEntry> series_;  // in the order of the counter
  int seriesCounter_ = 0;
};

// The name rule: a letter A-Z/a-z first, then letters, digits and "_".
bool IsValidMatName(const std::string& name);
// Replaces a first character that is no letter by "x" and every later character that is not
// allowed by "_", character by character of the decoded text ("Höhe" gives "H_he"). An empty name
// stays empty.
std::string MakeValidMatName(const std::string& name);
// The names under which the series of one written MAT file are stored, one per label in file
// order: each label repaired by MakeValidMatName; a name left empty becomes "x" and the series'
// position counted from 1 ("x1", "x2", ...); a name already given to an earlier series of the file
// gets "_2", "_3", ... appended (the first suffix that is still free). An empty level-4 name would
// end the reader at that item, and two arrays of one name overwrite each other when read.
std::vector<std::string> MakeMatNamesForWriting(const std::vector<std::string>& labels);

// What a read took otherwise than as the file meant it, for the user's warnings.
struct MatLoadNotes {
  int compressedElements = 0;                // compressed level-5 elements, skipped unread
  std::vector<std::string> compressedNames;  // their variable names, one per element ("" unreadable)
  std::vector<MatMatrixVariable> matrices;   // series that were matrices in the file
};

// Reads a level-4 or level-5 file: the series in file order, their names and (level 5) the
// parameter map, which it replaces. False when the file cannot be read or is no MAT file; the
// reasons are logged. notes (optional) tells, among others, how many compressed elements were
// skipped, so that a file saved compressed can be told from an empty one.
bool LoadMatFile(const std::wstring& path, std::vector<std::vector<double>>& series,
                 std::vector<std::string>& names, std::map<std::string, double>& parameters,
                 MatLoadNotes* notes = nullptr);

// True when the first 4 bytes can be read and one of them is zero (a level-5 file starts with text).
bool IsMatV4File(const std::string& path);

bool LoadMatV4Series(const std::string& path, std::vector<std::vector<double>>& series,
                     std::vector<std::string>& names, MatLoadNotes* notes = nullptr);
bool LoadMatV5Series(const std::string& path, std::vector<std::vector<double>>& series,
                     std::vector<std::string>& names, std::map<std::string, double>& parameters,
                     MatLoadNotes* notes = nullptr);

// The readers proper. Level 4: false when not even a first item could be read. Level 5: false when
// the file header is short or not little-endian. The readers never allocate more than the file holds.
bool ReadMatV4File(const std::string& path, MatFileData& data);
bool ReadMatV5File(const std::string& path, MatFileData& data);
// The same over bytes in memory (the path only names the file in messages).
bool ReadMatV4Bytes(std::span<const unsigned char> bytes, MatFileData& data);
bool ReadMatV5Bytes(std::span<const unsigned char> bytes, const std::string& path, MatFileData& data);

// Writers: the file is written completely or not at all (a temporary file is renamed over the
// target). False, with an error logged that names the cause, when the file could not be written
// whole; error (when given) then holds the errno.
bool WriteMatV4File(const std::string& path, const MatFileData& data, int* error = nullptr);
bool WriteMatV5File(const std::string& path, const MatFileData& data, int* error = nullptr);

// The 128-byte level-5 file header: descriptive text (program, version, local time), subsystem
// data offset 0, version 0x0100, endian indicator "IM".
std::array<char, 128> WriteMatV5Header();

}  // namespace core
