// The logging's message box in the window speaks the program's language: the level word before
// the key and the check box; the key itself and the standard-error form stay as they are.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>

#include "app/qt_message_sink.h"
#include "core/localized_string.h"
#include "tests/app/main_window_test_support.h"

namespace {

// Tests the translation at two levels: the text function alone over a table, then the real box,
// which a timer reads and answers while it is open. Both tests switch the current language through
// a scope object that puts the former one back however the test ends, so a failed assertion
// doesn't leave later tests in German.
class LanguageScope {
 public:
  // The old language is read in the initializer, before the body replaces it; the other way round
  // the destructor would restore the new one.
  explicit LanguageScope(int language) : previous_(core::CurrentLanguage()) { core::SetCurrentLanguage(language); }
  ~LanguageScope() { core::SetCurrentLanguage(previous_); }

 private:
  int previous_;
};

TEST(LocalizedLogInstruction, TranslatesTheLevelWordOnly) {
  struct Case {
    int language;
    std::wstring instruction, shown;
  };
  const Case cases[] = {
      {core::kLanguageGerman, L"Error: file:mkdir:failed", L"Fehler: file:mkdir:failed"},
      {core::kLanguageGerman, L"Warning: seriograph:load:failed", L"Warnung: seriograph:load:failed"},
      {core::kLanguageGerman, L"Note: a:b", L"Hinweis: a:b"},
      {core::kLanguageGerman, L"Warningx: a", L"Warningx: a"},  // no level word: unchanged
      {core::kLanguageGerman, L"", L""},
      {core::kLanguageEnglish, L"Warning: seriograph:load:failed", L"Warning: seriograph:load:failed"},
  };
  for (const Case& c : cases) {
    LanguageScope scope(c.language);
    EXPECT_EQ(LocalizedLogInstruction(c.instruction), c.shown);
  }
}

TEST(QtMessageSink, GermanBoxShowsGermanTexts) {
  main_window_testing::Application();
  LanguageScope scope(core::kLanguageGerman);
  QString instruction, checkText;
  // ShowLogMessage blocks until the box is closed, so the answer is queued beforehand and runs in
  // the box's own event loop. The captured locals outlive it because the test is still waiting in
  // that call.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    instruction = box->text();
    checkText = box->checkBox() ? box->checkBox()->text() : QString();
    box->checkBox()->setChecked(true);
    box->accept();
  });
  platform::LogMessage message;
  message.title = L"Seriograph";
  message.instruction = L"Warning: seriograph:load:failed";
  message.content = L"Die Datei kann nicht geladen werden";
  message.icon = platform::MessageIcon::Warning;
  EXPECT_TRUE(QtMessageSink().ShowLogMessage(message));  // the check box was ticked
  EXPECT_EQ(instruction, QStringLiteral("Warnung: seriograph:load:failed"));
  EXPECT_EQ(checkText, QStringLiteral("Diese Meldung nicht mehr anzeigen"));
}

}  // namespace
