/*
 * Loads Qt's German base texts from Qt's own translation folder and hands them to the application.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/localized_string.h"
#include "core/log.h"

std::unique_ptr<QTranslator> InstallQtTranslation(QCoreApplication& app, int language) {
  if (language != core::kLanguageGerman) return nullptr;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto translator = std::make_unique<QTranslator>();
  // installTranslator does not take ownership, so the unique_ptr keeps it; on failure the early
  // return deletes the translator.
  if (!translator->load(QStringLiteral("qtbase_de"), folder) || !app.installTranslator(translator.get())) {
    core::Log("qt:translation:missing", core::LOG_NORMAL)
        << "Qt's German texts not found in \"" << folder.toStdWString() << "\"; Qt's dialogs stay English" << std::endl;
    return nullptr;
  }
  return translator;
}
