// Qt's own texts follow the program's language: in German the standard buttons and the file
// dialog speak German (Debian's Qt translation must be installed); in English nothing is loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "app/qt_translation.h"
#include "core/localized_string.h"
#include "tests/app/main_window_test_support.h"

namespace {

TEST(QtTranslation, GermanTurnsQtsOwnTextsGerman) {
  QCoreApplication& app = main_window_testing::Application();
  EXPECT_EQ(InstallQtTranslation(app, core::kLanguageEnglish), nullptr);

  const auto translation = InstallQtTranslation(app, core::kLanguageGerman);
  ASSERT_NE(translation, nullptr) << "Qt's German translation (qtbase_de.qm) is not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));

  QCoreApplication::removeTranslator(translation.get());
}

}  // namespace
