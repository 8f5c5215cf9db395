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
#include "core/utilities.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using main_window_testing::ProcessEvents;

class CalcDetailDialogTest : public main_window_testing::MainWindowTest {};

QString ReadPage(const QString& name) {
  QFile file(QString::fromStdWString(core::GetExeFolder()) + QStringLiteral("/Html/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Every element that is opened is closed in order (void elements aside); no scripts.
bool TagsBalance(const QString& html, QString& problem) {
  static const QStringList kVoid = {QStringLiteral("meta"), QStringLiteral("br"), QStringLiteral("img"),
                                    QStringLiteral("hr"), QStringLiteral("link")};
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
      problem = QStringLiteral("</%1> at %2").arg(name).arg(match.capturedStart());
      return false;
    } else {
      open.pop_back();
    }
  }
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
    dialog.m_abbottPage = c.operation == 49;
    EXPECT_EQ(dialog.PagePath(), core::GetExeFolder() + L"/" + c.page);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), c.language == 0 ? QStringLiteral("Help") : QStringLiteral("Hilfe"));
    EXPECT_TRUE(dialog.Browser()->toPlainText().contains(QStringLiteral("Roughness")))
        << "the page beside the program is shown";
  }
}

TEST_F(CalcDetailDialogTest, PagesAreSoundAndNameTheirOperations) {
  const QStringList others = {QStringLiteral("Lambda-S Filter"), QStringLiteral("Roughness (W-Profile)"),
                              QStringLiteral("Roughness (R-Profile)"), QStringLiteral("Morphological filters"),
                              QStringLiteral("Filter ID")};
  const struct {
    const char* name;
    QStringList operations;
  } pages[] = {
      {"h1145.html", others},
      {"h11145.html", others},
      {"h1147.html", {QStringLiteral("Roughness (Abbott curve)"), QStringLiteral("Skip default filter")}},
      {"h11147.html", {QStringLiteral("Roughness (Abbott curve)"), QStringLiteral("Skip default filter")}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const QString html = ReadPage(QString::fromLatin1(page.name));
    ASSERT_FALSE(html.isEmpty());
    QString problem;
    EXPECT_TRUE(TagsBalance(html, problem)) << problem.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("charset=\"utf-8\"")));
    QTextDocument document;
    document.setHtml(html);
    const QString text = document.toPlainText();
    for (const QString& operation : page.operations) EXPECT_TRUE(text.contains(operation)) << operation.toStdString();
  }
  // The filter table lists every id from 0 to 20.
  for (const char* name : {"h1145.html", "h11145.html"}) {
    const QString html = ReadPage(QString::fromLatin1(name));
    for (int id = 0; id <= 20; ++id)
      EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>%1</td>").arg(id))) << name << " " << id;
  }
}

TEST_F(CalcDetailDialogTest, MissingPageOpensEmpty) {
  testing_support::TempFolder folder;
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
  ASSERT_EQ(::mkfifo((folder / "Html/h1145.html").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (folder / "Html/h1147.html").c_str()), 0);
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
  QCoreApplication::sendEvent(&dialog, &escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
