// The operation help dialog and the delivered help pages: which page opens for which language and
// operation, that the pages are sound HTML naming their operations, and a missing page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <vector>

#include "app/calc_detail_dialog.h"
#include "calc/semicolon_list.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using main_window_testing::ProcessEvents;

// Adds nothing to MainWindowTest: its set-up and tear-down run around each test here, and the
// derived name gives these tests a suite of their own.
class CalcDetailDialogTest : public main_window_testing::MainWindowTest {};

// Reads a page from the Html folder beside the executable and decodes it as UTF-8. A file that
// cannot be opened gives a null string, so a caller's isEmpty() check catches missing and empty
// pages alike.
QString ReadPage(const QString& name) {
  QFile file(QString::fromStdWString(core::GetExeFolder()) + QStringLiteral("/Html/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Every element that is opened is closed in order (void elements aside); no scripts.
bool TagsBalance(const QString& html, QString& problem) {
  // These have no end tag; pushed on the stack, they would make the next closing tag mismatch. A
  // void element not listed here would be reported as unclosed.
  static const QStringList kVoid = {QStringLiteral("meta"), QStringLiteral("br"), QStringLiteral("img"),
                                    QStringLiteral("hr"), QStringLiteral("link")};
  // Group 1 is "/" for a closing tag, group 2 the name. The name must start with a letter right
  // after the bracket, which passes over the doctype and comment openers.
  const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
  std::vector<QString> open;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto match = it.next();
    const QString name = match.captured(2).toLower();
    if (name == QStringLiteral("script")) {
      problem = QStringLiteral("script");
      return false;
    }
    if (kVoid.contains(name)) continue;
    if (match.captured(1).isEmpty()) {
      open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      // For "<p><b></p>" the stack holds p and b when "</p>" arrives; b is on top, so the message
      // is "</p> at 6".
      problem = QStringLiteral("</%1> at %2").arg(name).arg(match.capturedStart());
      return false;
    } else {
      open.pop_back();
    }
  }
  // Names just the innermost open element, though more may remain below it on the stack.
  if (!open.empty()) problem = QStringLiteral("<%1> not closed").arg(open.back());
  return open.empty();
}

TEST_F(CalcDetailDialogTest, PagePerLanguageAndOperation) {
  const struct {
    int language;
    int operation;
    const wchar_t* page;
  } cases[] = {
      {0, 48, L"Html/h1145.html"},
      {0, 49, L"Html/h1147.html"},
      {1, 48, L"Html/h11145.html"},
      {1, 49, L"Html/h11147.html"},
  };
  for (const auto& c : cases) {
    CSGCalcDetailDlg dialog;
    dialog.m_language = c.language;
    // The dialog is told the operation through this flag alone: 48 leaves it false, 49 sets it.
    dialog.m_abbottPage = c.operation == 49;
    EXPECT_EQ(dialog.PagePath(), core::GetExeFolder() + L"/" + c.page);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), c.language == 0 ? QStringLiteral("Help") : QStringLiteral("Hilfe"));
    EXPECT_TRUE(dialog.Browser()->toPlainText().contains(c.language == 0 ? QStringLiteral("Roughness")
                                                                          : QStringLiteral("Rauheit")))
        << "the page beside the program is shown";
  }
}

// A page names its operations and their parameters as the program shows them in the page's
// language (string ids of the catalogue); a parameter name is looked for up to a ":" that starts
// its explanation.
TEST_F(CalcDetailDialogTest, PagesAreSoundAndNameTheirOperations) {
  const std::vector<int> roughnessOperations = {1256, 1087, 1090, 1356};
  const std::vector<int> roughnessParameters = {1258, 1089, 1092, 1358};
  const struct {
    const char* name;
    int language;
    std::vector<int> operations;
    std::vector<int> parameterLists;
    QStringList texts;
  } pages[] = {
      {"h1145.html", 0, roughnessOperations, {}, {QStringLiteral("Filter ID")}},
      {"h11145.html", 1, roughnessOperations, roughnessParameters, {}},
      {"h1147.html", 0, {1136}, {}, {QStringLiteral("Skip default filter")}},
      {"h11147.html", 1, {1136}, {1138}, {}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const QString html = ReadPage(QString::fromLatin1(page.name));
    // Stops the test here, because an empty page would pass the balance check below.
    ASSERT_FALSE(html.isEmpty());
    QString problem;
    EXPECT_TRUE(TagsBalance(html, problem)) << problem.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("charset=\"utf-8\"")));
    QTextDocument document;
    // Names are searched in the rendered text, where tags are gone and entities resolved, so
    // markup inside the HTML cannot hide a match.
    document.setHtml(html);
    const QString text = document.toPlainText();
    QStringList names = page.texts;
    for (const int id : page.operations) {
      names << QString::fromStdWString(core::LoadLocalizedString(id, page.language));
    }
    for (const int id : page.parameterLists) {
      for (const std::wstring& parameter : calc::SplitAtSemicolons(core::LoadLocalizedString(id, page.language))) {
        // An entry "A: explanation" gives "A"; one without a colon is kept whole, trimmed.
        names << QString::fromStdWString(parameter).section(QLatin1Char(':'), 0, 0).trimmed();
      }
    }
    for (const QString& name : names) EXPECT_TRUE(text.contains(name)) << name.toStdString();
  }
  // The filter table lists every id from 0 to 20.
  for (const char* name : {"h1145.html", "h11145.html"}) {
    const QString html = ReadPage(QString::fromLatin1(name));
    // Searches the HTML source, so each id must be the whole first cell of a row: "<td>2</td>" is
    // not satisfied by the row for 20. Whitespace or attributes in these tags would fail the
    // match.
    for (int id = 0; id <= 20; ++id)
      EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>%1</td>").arg(id))) << name << " " << id;
  }
}

TEST_F(CalcDetailDialogTest, MissingPageOpensEmpty) {
  testing_support::TempFolder folder;
  // The second argument replaces the program folder as the place where Html is looked for; this
  // one is empty.
  CSGCalcDetailDlg dialog(nullptr, QString::fromStdString(folder.path()).toStdWString());
  dialog.m_language = 1;
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.Browser()->toPlainText().isEmpty());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hilfe"));
}

// A page that is a FIFO or a device would block the window or never end: it opens empty.
TEST_F(CalcDetailDialogTest, PageThatIsNoRegularFileOpensEmpty) {
  testing_support::TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "Html").c_str(), 0700), 0);
  // Nothing writes to this FIFO, so a blocking open for reading would hang the test instead of
  // failing an expectation.
  ASSERT_EQ(::mkfifo((folder / "Html/h1145.html").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (folder / "Html/h1147.html").c_str()), 0);
  // With language 0, false selects the FIFO h1145.html and true the link h1147.html.
  for (const bool abbott : {false, true}) {
    CSGCalcDetailDlg dialog(nullptr, QString::fromStdString(folder.path()).toStdWString());
    dialog.m_language = 0;
    dialog.m_abbottPage = abbott;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.Browser()->toPlainText().isEmpty()) << abbott;
  }
}

TEST_F(CalcDetailDialogTest, EscapeCloses) {
  CSGCalcDetailDlg dialog;
  dialog.show();
  ProcessEvents();
  ASSERT_TRUE(dialog.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the dialog's state can be checked without
  // running the event loop.
  QCoreApplication::sendEvent(&dialog, &escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
