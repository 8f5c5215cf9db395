// The favorites manager with the recording UI double: export and import round trips, adding by
// name, cancelled dialogs, files that do not open or are damaged, exports that cannot be written,
// and a file it exported driving the real program's batch mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <set>

#include "app/batch_mode.h"
#include "app/manage_favorites_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/favorites_file.h"
#include "core/write_failure_message.h"
#include "platform/recording_message_sink.h"
#include "tests/app/main_window_test_support.h"
#include "core/calc_record_store.h"
#include "tests/support/damaged_favorites_files.h"
#include "tests/support/run_program.h"

namespace {

using Call = RecordingUiServices::Call;
using core::Favorite;

// Compared for equality with the text of the message box, so the spelling here has to stay the
// same as the program's, letter for letter.
const std::wstring kAccessFailed =
    L"File could not be read/written. File might be opened in another programm or access rights are not sufficient.";

// The favorites live in the process-wide calculation settings, not in the dialog, so each test
// starts and ends with an empty list. The UI double answers the file dialogs, while sink_ catches
// what goes to the log.
class ManageFavoritesDialogTest : public main_window_testing::MainWindowTest {
 protected:
  // The base comes first: it creates the QApplication that any widget needs, switches to English,
  // on which the expected texts depend, and installs the recording UI double.
  void SetUp() override {
    MainWindowTest::SetUp();
    calc::InstallOperationIdMapping();
    platform::SetMessageSink(&sink_);
    Favorites() = {};
  }
  // Undoes SetUp in reverse. The sink is a member of the fixture, so its pointer has to be
  // withdrawn before the fixture is destroyed.
  void TearDown() override {
    platform::SetMessageSink(nullptr);
    Favorites() = {};
    MainWindowTest::TearDown();
  }

  // Returns a reference to the live list: assigning to Favorites() replaces what the next button
  // click works on, even when the dialog already exists.
  static std::vector<Favorite>& Favorites() { return core::GetCalcDataset().GetFavorites(); }
  // Tests name operations by id, but a step stores the index in the catalogue, so the id is looked
  // up here.
  static core::CalcStep Step(int operationId, const wchar_t* parameters) {
    return {calc::FindOperationIndexById(operationId), parameters, L""};
  }
  std::wstring Path(const std::string& name) { return Wide(temp_ / name); }
  // The names include "." and "..", which does not matter as tests only compare two results or
  // look up one name. A set makes the order of readdir irrelevant.
  std::set<std::string> FilesInTemp() {
    std::set<std::string> names;
    if (DIR* dir = opendir(temp_.path().c_str())) {
      while (dirent* entry = readdir(dir)) names.insert(entry->d_name);
      closedir(dir);
    }
    return names;
  }

  // One step, two steps and none, to cover each shape of a favorite. These are built with the
  // fixture, before SetUp runs. "Empty" must stay at index 2, where the import-and-add test
  // expects it.
  const std::vector<Favorite> kThree = {
      {{Step(0, L"5;+")}, L"Add five"},
      {{Step(1, L""), Step(0, L"1;+")}, L"Absolute"},
      {{}, L"Empty"},
  };
  platform::RecordingMessageSink sink_;
};

TEST_F(ManageFavoritesDialogTest, ExportThenImportAndReplaceGivesTheSameFavoritesInOrder) {
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage Favorites"));
  EXPECT_EQ(dialog.ReplaceButton()->text(), QStringLiteral("Import and Replace..."));
  EXPECT_EQ(dialog.AddButton()->text(), QStringLiteral("Import and Add..."));
  EXPECT_EQ(dialog.ExportButton()->text(), QStringLiteral("Export..."));
  EXPECT_EQ(dialog.CloseButton()->text(), QStringLiteral("Close"));

  Favorites() = kThree;
  // Queues the path that the next save dialog returns; with nothing queued the dialog counts as
  // cancelled.
  ui_.saveFiles.push_back(Path("all.sgf"));
  dialog.ExportButton()->click();
  ASSERT_EQ(ui_.Calls(Call::SaveFile).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::SaveFile)[0].text, L"SGF Files (*.sgf)|*.sgf|All Files (*.*)|*.*||");
  EXPECT_FALSE(dialog.m_favoritesChanged) << "an export changes no favorite";

  // A different list, so that the comparison below can only succeed if the import really replaced
  // it.
  Favorites() = {{{Step(1, L"")}, L"Other"}};
  ui_.openFiles.push_back(Path("all.sgf"));
  dialog.ReplaceButton()->click();
  ASSERT_EQ(ui_.Calls(Call::OpenFile).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::OpenFile)[0].text, L"*.sgf|*.sgf||");
  EXPECT_EQ(Favorites(), kThree);
  EXPECT_TRUE(dialog.m_favoritesChanged);
  EXPECT_TRUE(ui_.Calls(Call::Message).empty());
}

TEST_F(ManageFavoritesDialogTest, ImportAndAddReplacesTheStepsOfANameInPlaceAndAppendsTheOthers) {
  core::SeriographCalcDataset file;
  // One name that kThree already has and one that it lacks: "Empty" must gain a step at its old
  // place, "New" must become the fourth favorite.
  file.GetFavorites() = {{{Step(1, L"")}, L"Empty"}, {{Step(0, L"2;+")}, L"New"}};
  ASSERT_TRUE(core::WriteFavoritesFile(Path("more.sgf"), file));
  Favorites() = kThree;
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  ui_.openFiles.push_back(Path("more.sgf"));
  dialog.AddButton()->click();
  std::vector<Favorite> expected = kThree;
  expected[2].steps = {Step(1, L"")};
  expected.push_back({{Step(0, L"2;+")}, L"New"});
  EXPECT_EQ(Favorites(), expected);
  EXPECT_TRUE(dialog.m_favoritesChanged);
}

TEST_F(ManageFavoritesDialogTest, ACancelledDialogChangesNothing) {
  Favorites() = kThree;
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  // Taken before the clicks, so that a file created by the cancelled export would show up as a
  // difference.
  const auto before = FilesInTemp();
  dialog.ReplaceButton()->click();
  dialog.AddButton()->click();
  dialog.ExportButton()->click();
  EXPECT_EQ(ui_.records.size(), 3u);  // the three file dialogs, no message
  EXPECT_FALSE(dialog.m_favoritesChanged);
  EXPECT_EQ(Favorites(), kThree);
  EXPECT_EQ(FilesInTemp(), before);
}

TEST_F(ManageFavoritesDialogTest, TheModalRunReportsWhetherAnImportRan) {
  QWidget owner;
  for (bool chooseFile : {false, true}) {
    SCOPED_TRACE(chooseFile);
    // A missing file is enough for a true result: the change flag is set by every import that gets
    // a path, also by one that fails.
    if (chooseFile) ui_.openFiles.push_back(Path("missing.sgf"));
    QWidget* parent = nullptr;
    // The call below blocks in the dialog's own event loop, so the clicks are scheduled beforehand
    // and run inside that loop. Without the click on Close it would not return.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CSGManageFavoritesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      parent = dialog->parentWidget();
      dialog->ReplaceButton()->click();
      dialog->CloseButton()->click();
    });
    EXPECT_EQ(RunManageFavoritesDialog(&owner, ui_), chooseFile);
    EXPECT_EQ(parent, &owner);
  }
}

TEST_F(ManageFavoritesDialogTest, AFileThatDoesNotOpenShowsTheAccessMessage) {
  Favorites() = kThree;
  // A folder is a path that exists but cannot be read as a file; it must give the same message as
  // a missing one.
  ASSERT_EQ(mkdir((temp_ / "folder.sgf").c_str(), 0700), 0);
  for (const char* name : {"missing.sgf", "folder.sgf"}) {
    SCOPED_TRACE(name);
    ui_.records.clear();
    CSGManageFavoritesDialog dialog(nullptr, ui_);
    ui_.openFiles.push_back(Path(name));
    dialog.ReplaceButton()->click();
    const auto messages = ui_.Calls(Call::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kAccessFailed);
    EXPECT_EQ(Favorites(), kThree);
    EXPECT_TRUE(dialog.m_favoritesChanged) << "set by every import";
    EXPECT_TRUE(sink_.Messages().empty());
  }
}

TEST_F(ManageFavoritesDialogTest, ADamagedFileChangesNothingAndIsLoggedAsAnError) {
  core::SeriographCalcDataset source;
  source.GetFavorites() = kThree;
  ASSERT_TRUE(core::WriteFavoritesFile(Path("good.sgf"), source));
  const std::string good = testing_support::ReadFileBytes(temp_ / "good.sgf");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The file starts with n, an eight-byte length with the lowest byte first, counting the bytes
  // after it. Both edits touch the lowest byte only, so they hold as long as kThree's file causes
  // no carry or borrow there.
  std::string beyond = good;
  beyond[0] = static_cast<char>(beyond[0] + 1);  // n one byte more than the file holds
  // Five bytes are cut and n is lowered by five, so the length check alone cannot find the damage;
  // reading the favorites has to.
  std::string cutBlock = good.substr(0, good.size() - 5);
  cutBlock[0] = static_cast<char>(cutBlock[0] - 5);  // n fits the file, the last favorite is cut
  const Case cases[] = {
      {"length beyond the file", beyond},
      {"a cut block", cutBlock},
      {"shorter than the length field", good.substr(0, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WriteFileBytes(temp_ / "damaged.sgf", c.bytes);
    Favorites() = {{{Step(1, L"")}, L"Mine"}};
    const std::vector<Favorite> before = Favorites();
    sink_.Clear();
    ui_.records.clear();
    CSGManageFavoritesDialog dialog(nullptr, ui_);
    // Pointers to the two button getters run the same checks on both imports; each click gets its
    // own queued path.
    for (auto mode : {&CSGManageFavoritesDialog::ReplaceButton, &CSGManageFavoritesDialog::AddButton}) {
      ui_.openFiles.push_back(Path("damaged.sgf"));
      (dialog.*mode)()->click();
    }
    EXPECT_EQ(Favorites(), before);
    EXPECT_TRUE(dialog.m_favoritesChanged);
    EXPECT_TRUE(ui_.Calls(Call::Message).empty());
    const auto logged = sink_.Messages();
    // One entry for each of the two buttons.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].instruction, L"Error: favorites:import:damaged");
  }
}

// Eight bytes of zeros (a length of 0 and no favorite count) once emptied the list and wrote the
// calculation settings at once; like every file short of what its fields promise, it is damaged.
TEST_F(ManageFavoritesDialogTest, AFileShortOfWhatItPromisesKeepsEveryFavoriteAndShowsTheDamagedBox) {
  const std::wstring calcFile = Path("SeriographCalc.dat");
  // Gives the calculation settings a file inside the temp folder, so that a save during the import
  // would become visible there.
  core::SetCalcRecordFile(calcFile);
  for (const auto& c : testing_support::DamagedFavoritesFiles()) {
    SCOPED_TRACE(c.what);
    testing_support::WriteFileBytes(temp_ / "short.sgf", c.bytes);
    Favorites() = kThree;
    sink_.Clear();
    CSGManageFavoritesDialog dialog(nullptr, ui_);
    for (auto mode : {&CSGManageFavoritesDialog::ReplaceButton, &CSGManageFavoritesDialog::AddButton}) {
      ui_.openFiles.push_back(Path("short.sgf"));
      (dialog.*mode)()->click();
    }
    EXPECT_EQ(Favorites(), kThree);
    const auto logged = sink_.Messages();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].instruction, L"Error: favorites:import:damaged");
    EXPECT_FALSE(FilesInTemp().count("SeriographCalc.dat")) << "nothing changed, nothing saved";
  }
  // The path is process-wide, so it is replaced before later tests could save into this test's
  // folder.
  core::SetCalcRecordFile(L"");
}

TEST_F(ManageFavoritesDialogTest, AnEmptyListExportsTwelveBytes) {
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  ui_.saveFiles.push_back(Path("none.sgf"));
  dialog.ExportButton()->click();
  // Eight bytes of length with the value 4, then a four-byte count of 0, make 12. The size is
  // passed explicitly because the literal contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(testing_support::ReadFileBytes(temp_ / "none.sgf"), std::string("\x04\0\0\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(ManageFavoritesDialogTest, AnExportThatCannotBeWrittenShowsTheCauseAndWritesNothing) {
  Favorites() = kThree;
  // A folder in place of the file: it cannot be written, whoever runs the test.
  ASSERT_EQ(mkdir((temp_ / "target").c_str(), 0700), 0);
  // Taken after mkdir, so it already holds "target"; an equal set afterwards means that the failed
  // export left no extra file behind.
  const auto before = FilesInTemp();
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  ui_.saveFiles.push_back(Path("target"));
  dialog.ExportButton()->click();
  const auto messages = ui_.Calls(Call::Message);
  ASSERT_EQ(messages.size(), 1u);
  // EISDIR is the error that opening a folder for writing gives, so the box must name both the
  // path and this cause.
  EXPECT_EQ(messages[0].text, core::WriteFailureMessage(Path("target"), EISDIR));
  struct stat info {};
  // The folder itself must survive: an export that replaced it with a file would leave the same
  // set of names.
  ASSERT_EQ(stat((temp_ / "target").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(FilesInTemp(), before);
}

TEST_F(ManageFavoritesDialogTest, AnExportedFileDrivesTheBatchModeAsTheFileItCameFrom) {
  // Favorites of the other installation: A adds 5, R makes a regression (an output text), then adds 1.
  core::SeriographCalcDataset other;
  // R has two steps and A one, so the round trip has to keep the order of steps as well as that of
  // favorites.
  other.GetFavorites() = {{{Step(0, L"5;+")}, L"A"}, {{Step(12, L""), Step(0, L"1;+")}, L"R"}};
  ASSERT_TRUE(core::WriteFavoritesFile(Path("from.sgf"), other));
  CSGManageFavoritesDialog dialog(nullptr, ui_);
  ui_.openFiles.push_back(Path("from.sgf"));
  dialog.ReplaceButton()->click();
  ui_.saveFiles.push_back(Path("exported.sgf"));
  dialog.ExportButton()->click();
  ASSERT_TRUE(ui_.Calls(Call::Message).empty());

  testing_support::WriteFileBytes(temp_ / "data.txt", "x y\n1 -2\n3 4\n");
  const std::string& program = testing_support::kSeriographProgram;
  std::string outputs[2];
  int i = 0;
  // Both runs get the same data and the same favorite names, R and A joined by a section sign;
  // only the favorites file differs, so a difference in output comes from the export.
  for (const char* favorites : {"from.sgf", "exported.sgf"}) {
    const std::string output = std::string("out") + std::to_string(i) + ".txt";
    const auto result = testing_support::RunProgram(
        program, {"-p", temp_ / "data.txt", temp_ / favorites, "R\u00A7A", temp_ / output},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"TR_LOGLEVEL", ""},
         {"APPDATA", temp_ / "appdata"}, {"TR_PERSONAL_FOLDER", temp_ / "docs"}},
        60);
    // Stops before the output is read, since a failed run may have written none.
    ASSERT_EQ(result.exitCode, kBatchSucceeded) << favorites << ": " << result.output;
    outputs[i++] = testing_support::ReadFileBytes(temp_ / output);
  }
  // Two empty outputs would also be equal, so the first is checked for content.
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
