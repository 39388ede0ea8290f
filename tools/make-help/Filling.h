#pragma once
// The 填报说明 book: a page per delivered report sheet, generated from the template
// sources and the hand-written line explanations of help/lines/, plus a page per
// report version with its rules. Every input line of every delivered sheet must have
// an explanation; a missing one is a build error at the template line.
#include "HelpProject.h"

#include <QString>
#include <QStringList>

namespace orlimet::help {

// Writes the pages and the project into outDir; helpDir holds filling/ and lines/.
// Returns the faults ("file:line: what"); nothing is written when there are any.
QStringList makeFillingBook(const QString& helpDir, const QString& outDir, const QStringList& books);

} // namespace orlimet::help
