// MAT files exchanged with independent tools: files written by scipy.io.savemat and GNU Octave read
// to the same series and parameters, and the files of our writers are the ones that scipy and Octave
// were shown to read (tests/fixtures/make_mat_fixtures.py and .m made and checked them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/mat_file.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using Columns = std::vector<std::vector<double>>;

const std::string kDir = std::string(SG_TEST_DATA_DIR) + "/mat/";

struct Read {
  bool ok = false;
  Columns series;
  std::vector<std::string> names;
  std::map<std::string, double> parameters;
  std::map<std::string, std::string> texts;
};

Read ReadFixture(const std::string& name) {
  Read r;
  r.ok = core::LoadMatFile(platform::DecodeNarrowText(kDir + name), r.series, r.names, r.parameters);
  if (!core::IsMatV4File(kDir + name)) {
    core::MatFileData data;
    core::ReadMatV5File(kDir + name, data);
    r.texts = data.texts;
  }
  return r;
}

const std::vector<double> kAlpha = {1.5, -2.25, 3e-5};
const std::vector<double> kBeta = {1, 2, 3, 4, 5};
const std::vector<double> kGridByColumn = {1, 4, 2, 5, 3, 6};

TEST(MatInterop, Level4FromScipyAndOctave) {
  for (const char* name : {"scipy_v4.mat", "octave_v4.mat"}) {
    const Read r = ReadFixture(name);
    EXPECT_TRUE(r.ok) << name;
    EXPECT_EQ(r.names, (std::vector<std::string>{"alpha", "beta", "grid"})) << name;
    EXPECT_EQ(r.series, (Columns{kAlpha, kBeta, kGridByColumn})) << name;
  }
}

TEST(MatInterop, Level5FromScipyAndOctave) {
  // scipy writes an int32 array "count" that is skipped; both write the complex scalar z, whose
  // real part is kept and whose 16-byte imaginary part is passed over, so beta after it is read.
  for (const char* name : {"scipy_v5.mat", "octave_v6.mat"}) {
    const Read r = ReadFixture(name);
    EXPECT_TRUE(r.ok) << name;
    EXPECT_EQ(r.names, (std::vector<std::string>{"alpha", "z", "beta"})) << name;
    EXPECT_EQ(r.series, (Columns{kAlpha, {2.0}, kBeta})) << name;
    EXPECT_EQ(r.parameters, (std::map<std::string, double>{{"gain", 2.5}, {"offset", -1.0}})) << name;
    // Text fields stored as UTF-8 (scipy) or UTF-16 (Octave) character data.
    EXPECT_EQ(r.texts, (std::map<std::string, std::string>{{"name", "H\xC3\xB6he"}, {"unit", "\xC2\xB5m"}})) << name;
  }
}

// The data of ours_v4.mat and ours_v5.mat (keep in step with make_mat_fixtures.py).
void FillOurs(core::MatFileData& data, const Columns& values) {
  data.AddSeries("height", "", "", values[0]);
  data.AddSeries("empty", "", "", values[1]);
  data.AddSeries("H_he", "", "", values[2]);
  data.parameters = {{"gain", 2.5}, {"offset", -0.125}};
  data.texts = {{"comment", "twelve bytes"}, {"unit", "um"}};
}

TEST(MatInterop, OurWriterOutputMatchesTheCommittedFiles) {
  const Columns values = {{0.5, -1.25, 3e10, 1e-300}, {}, {1.0, 2.0}};
  core::MatFileData data;
  FillOurs(data, values);
  TempFolder temp;
  const char* fixtureFolder = std::getenv("SG_WRITE_MAT_FIXTURES");
  const std::string folder = fixtureFolder ? fixtureFolder : temp.path();
  ASSERT_TRUE(core::WriteMatV4File(folder + "/ours_v4.mat", data));
  ASSERT_TRUE(core::WriteMatV5File(folder + "/ours_v5.mat", data));
  if (fixtureFolder) return;  // making the fixtures

  EXPECT_EQ(ReadFileBytes(folder + "/ours_v4.mat"), ReadFileBytes(kDir + "ours_v4.mat"));
  // Level 5: the same bytes after the descriptive text, which holds the time of writing.
  const std::string written = ReadFileBytes(folder + "/ours_v5.mat");
  const std::string committed = ReadFileBytes(kDir + "ours_v5.mat");
  ASSERT_EQ(written.size(), committed.size());
  EXPECT_EQ(written.substr(116), committed.substr(116));
  EXPECT_EQ(written.substr(0, 22), "MATLAB 5.0 MAT - file\n");

  // What scipy.io.loadmat read from the committed files.
  std::ifstream view(kDir + "ours_scipy_view.txt");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(view, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  const std::vector<std::string> expected = {
      "v4 series height 0.5 -1.25 30000000000.0 1e-300", "v4 series empty ", "v4 series H_he 1.0 2.0",
      "v5 series height 0.5 -1.25 30000000000.0 1e-300", "v5 series empty ", "v5 series H_he 1.0 2.0",
      "v5 param gain 2.5", "v5 param offset -0.125",
      "v5 text comment twelve bytes", "v5 text unit um"};
  EXPECT_EQ(lines, expected);

  // And our reader reads them back the same.
  core::MatFileData back;
  EXPECT_TRUE(core::ReadMatV5File(kDir + "ours_v5.mat", back));
  ASSERT_EQ(back.series().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.series()[i].name, data.series()[i].name);
    EXPECT_EQ(back.series()[i].ownedValues, values[i]);
  }
  EXPECT_EQ(back.parameters, data.parameters);
  EXPECT_EQ(back.texts, data.texts);
}

}  // namespace
