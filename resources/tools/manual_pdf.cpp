// Turns the manual's HTML source into the PDF that ships in the program folder's Documentation.
//   sg_manual_pdf LANGUAGE SOURCE.html OUTPUT.pdf
// LANGUAGE is the program's language index (0 English, 1 German). The markers <!--operations-->
// and <!--options--> in the source are replaced by tables built from the operation catalogue and
// the option table in that language, so the manual lists exactly what the program offers.
// Runs on Qt's offscreen platform: no display is needed at build time. Any failure exits non-zero
// and leaves no output file, so the build stops instead of shipping without a manual.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <string>

#include "calc/operation_catalogue.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "resources/tools/manual_pages.h"

namespace {

struct ManualWords {
  const char* operation;
  const char* parameters;
  const char* defaultValue;
  const char* none;
  const char* option;
  const char* choices;
  const char* wholeNumber;
  const char* favoritesPackage;  // HTML; stands for the table of the package without operations
};

// The manual's own words around the program's texts, in the manual's language.
const ManualWords& Words(int language) {
  static const ManualWords english{"Operation", "Parameters (default)", "Default", "none",
                                   "Option", "Values", "whole number",
                                   "This package holds no operation: under it the calculation dialog lists the "
                                   "user's favorites, and <b>Add</b> inserts the steps of the chosen one."};
  static const ManualWords german{"Operation", "Parameter (Vorgabe)", "Vorgabe", "keine",
                                  "Option", "Werte", "ganze Zahl",
                                  "Dieses Paket enthält keine Operation: unter ihm listet der Berechnungsdialog die "
                                  "Favoriten des Benutzers auf, und <b>Hinzufügen</b> fügt die Schritte des "
                                  "gewählten ein."};
  return language == 1 ? german : english;
}

QString Html(const std::wstring& text) { return QString::fromStdWString(text).toHtmlEscaped(); }

QString OperationsHtml(int language) {
  const ManualWords& words = Words(language);
  const calc::OperationCatalogue& catalogue = calc::GetOperationCatalogue();
  QString html;
  for (const calc::OperationPackage& package : catalogue.packages()) {
    html += QStringLiteral("<h3>%1</h3>\n").arg(Html(package.name));
    // The favorites package is the one without operations: the dialog fills it from the user's
    // favorites, so it gets a sentence instead of an empty table.
    const auto& descriptors = catalogue.descriptors();
    if (std::none_of(descriptors.begin(), descriptors.end(),
                     [&](const calc::OperationDescriptor& op) { return op.package == package.id; })) {
      html += QStringLiteral("<p>%1</p>\n").arg(QString::fromUtf8(words.favoritesPackage));
      continue;
    }
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                           "<tr><th>%1</th><th>%2</th></tr>\n")
                .arg(QString::fromUtf8(words.operation), QString::fromUtf8(words.parameters));
    for (const calc::OperationDescriptor& op : catalogue.descriptors()) {
      if (op.package != package.id) continue;
      QStringList parameters;
      for (const calc::OperationParameter& parameter : op.parameters) {
        if (parameter.type == calc::kParameterNote) continue;
        QString entry = Html(parameter.name);
        if (!parameter.defaultValue.empty()) entry += QStringLiteral(" (%1)").arg(Html(parameter.defaultValue));
        parameters << entry;
      }
      const QString parameterCell =
          parameters.isEmpty() ? QStringLiteral("<i>%1</i>").arg(QString::fromUtf8(words.none)) : parameters.join("<br>");
      html += QStringLiteral("<tr><td style=\"white-space:nowrap\"><b>%1</b></td><td>%2<br><i>%3</i></td></tr>\n")
                  .arg(Html(op.name), parameterCell, Html(op.description));
    }
    html += QStringLiteral("</table>\n");
  }
  return html;
}

QString OptionsHtml(int language) {
  const ManualWords& words = Words(language);
  QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                                "<tr><th width=\"40%\">%1</th><th>%2</th><th>%3</th></tr>\n")
                     .arg(QString::fromUtf8(words.option), QString::fromUtf8(words.choices),
                          QString::fromUtf8(words.defaultValue));
  for (int id = 1; id <= 11; ++id) {
    const core::SGOptionDescriptor option = core::SGOptions::GetDescriptor(id);
    QString choices = QString::fromUtf8(words.wholeNumber);
    QString fallback = QString::number(option.defaultValue);
    if (!option.choices.empty()) {
      QStringList list;
      for (const auto& [value, text] : option.choices) list << Html(text);
      choices = list.join(", ");
      const auto it = option.choices.find(option.defaultValue);
      if (it != option.choices.end()) fallback = Html(it->second);
    }
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>\n")
                .arg(Html(option.name), choices, fallback);
  }
  return html + QStringLiteral("</table>\n");
}

int Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "sg_manual_pdf: %s: %s\n", what, detail.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sg_manual_pdf LANGUAGE SOURCE.html OUTPUT.pdf\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Only real failures reach the build log (not, say, a missing runtime folder of the platform).
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
  // Pixels in the HTML (image widths, cell padding) and the page margins are 1/96 inch on every
  // machine, whatever resolution its screen reports.
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
  QGuiApplication application(argc, argv);
  const int language = QString::fromLocal8Bit(argv[1]).toInt();
  const QString sourcePath = QString::fromLocal8Bit(argv[2]);
  const QString outputPath = QString::fromLocal8Bit(argv[3]);
  core::SetCurrentLanguage(language);

  QFile source(sourcePath);
  if (!source.open(QIODevice::ReadOnly)) return Fail("cannot read", sourcePath);
  QString html = QString::fromUtf8(source.readAll());
  for (const auto& [marker, content] : {std::pair{QStringLiteral("<!--operations-->"), OperationsHtml(language)},
                                        std::pair{QStringLiteral("<!--options-->"), OptionsHtml(language)}}) {
    if (!html.contains(marker)) return Fail("marker missing", marker);
    html.replace(marker, content);
  }

  QTextDocument document;
  // Every image of the source lies beside it and is handed to the document by name: an image
  // that the layout does not find turns the whole PDF blank, so a missing one stops the build.
  const QString folder = QFileInfo(sourcePath).absolutePath() + QLatin1Char('/');
  static const QRegularExpression imageSource(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
  for (auto it = imageSource.globalMatch(html); it.hasNext();) {
    const QString name = it.next().captured(1);
    const QImage image(folder + name);
    if (image.isNull()) return Fail("image missing", folder + name);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
  }
  // The manual's fonts are named and nothing falls back to another one: the same source gives the
  // same pages on every machine, and a character that they lack is a fault of the source.
  if (const QString problem = manual::SetHtmlInManualFonts(document, html); !problem.isEmpty())
    return Fail("font", problem);

  QSaveFile output(outputPath);
  if (!output.open(QIODevice::WriteOnly)) return Fail("cannot write", outputPath);
  {
    QPdfWriter writer(&output);
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator(QStringLiteral("Seriograph"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    manual::LayOutPages(document, writer);
    manual::PrintPages(document, writer);
  }
  if (output.size() == 0) return Fail("empty output", outputPath);
  if (!output.commit()) return Fail("cannot write", outputPath);
  return 0;
}
