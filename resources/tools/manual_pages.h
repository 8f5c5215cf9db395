#pragma once
// Sets the manual's document in its own fonts and lays it out on the pages of a PDF, so that the
// same source gives the same pages on every machine, whatever other fonts it has.
#include <QString>

class QPdfWriter;
class QTextDocument;

namespace manual {

// Sets the HTML as the document's content and gives every text of it (lists' numbers and bullets
// too) DejaVu Sans, or DejaVu Sans Mono where the source asks for monospaced text, without falling
// back to any other font. Returns what stands in the way (a font that is not installed, a character
// that it lacks), else empty.
QString SetHtmlInManualFonts(QTextDocument& document, const QString& html);

// Lays the document out on the writer's pages, 20 mm inside its paint area, and moves every
// heading that would end a page, or be split by one, to the next page with the lines after it.
void LayOutPages(QTextDocument& document, QPdfWriter& writer);

// Paints the laid-out pages, each with its number under the text.
void PrintPages(const QTextDocument& document, QPdfWriter& writer);

}  // namespace manual
