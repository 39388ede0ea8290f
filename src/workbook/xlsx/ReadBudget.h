#pragma once
// What one .xlsx package may cost to read. A package is small (a few hundred KB of
// ZIP) but may inflate to gigabytes of markup; every part is measured against these
// limits before a document tree is built of it, so a hostile file is refused in words
// within a fraction of a second and a bounded amount of memory.
#include <QByteArray>
#include <QSet>
#include <QString>

namespace orlimet::xlsx {

struct ReadLimits {
    qint64 fileBytes = 64LL << 20;      // the package as stored
    qint64 partBytes = 32LL << 20;      // one part, inflated
    qint64 inflatedBytes = 96LL << 20;  // every part read, inflated
    // Tags and attributes of every part read: a document tree costs some 64 bytes
    // for each, whatever the text around them.
    qint64 markupItems = 1'500'000;
    qint64 cells = 500'000;
    qint64 columnSpans = 262'144;       // columns described by <col> elements, summed
};

class ReadBudget {
public:
    explicit ReadBudget(const ReadLimits& limits = ReadLimits()) : limits_(limits) {}

    const ReadLimits& limits() const { return limits_; }
    // The most bytes the next part may inflate to.
    qint64 nextPartAllowance() const;
    // Records a part about to be parsed; false (with *why) when it was parsed already
    // or its bytes or markup exceed what is left.
    bool admitPart(const QString& partName, const QByteArray& xml, QString* why);
    bool takeCell(QString* why);
    bool takeColumns(qint64 count, QString* why);

private:
    ReadLimits limits_;
    qint64 inflated_ = 0;
    qint64 markup_ = 0;
    qint64 cells_ = 0;
    qint64 columns_ = 0;
    QSet<QString> parsed_;
};

} // namespace orlimet::xlsx
