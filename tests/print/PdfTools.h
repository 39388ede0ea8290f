#pragma once
// A PDF read back through poppler-utils: the text of each page as laid out, the page
// sizes and the fonts with whether each is embedded.
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace orlimet::testing {

struct PdfFont {
    QString name;
    bool embedded = false;
};

struct PdfReadBack {
    QStringList pages;          // pdftotext -layout, one text per page
    std::vector<QSizeF> sizes;  // page sizes in points
    std::vector<PdfFont> fonts;
    QString error;              // a tool failed
    bool landscape(int page) const { return sizes[page].width() > sizes[page].height(); }
};

PdfReadBack readPdf(const QString& path);

// The text without blanks: pdftotext drops some between CJK characters.
QString withoutBlanks(const QString& text);

// The line of text holding needle, or empty.
QString lineWith(const QString& text, const QString& needle);

} // namespace orlimet::testing
