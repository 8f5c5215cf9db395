#pragma once
// Qt's own texts (standard buttons, file and print dialogs) in the program's language, from the
// translation files that Debian installs for Qt.
#include <QTranslator>

#include <memory>

class QCoreApplication;

// Installs Qt's translation for language (core::kLanguageGerman loads "qtbase_de") into app and
// returns it; the caller keeps it alive while the application runs. Null for English and when the
// file is missing (logged; Qt's texts then stay English).
std::unique_ptr<QTranslator> InstallQtTranslation(QCoreApplication& app, int language);
