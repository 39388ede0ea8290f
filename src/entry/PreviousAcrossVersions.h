#pragma once
// The part of "加载上期数据" that meets a period stored in another report version: the
// other version's template and the table of lines of the same meaning are read once per
// load, each statement's figures are placed by meaning, and what could not be placed is
// collected for one message at the end.
#include "LineMeanings.h"

#include "workbook/CellTransfer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orlimet {

class Session;
class StoredReports;
class Workbook;

class PreviousAcrossVersions {
public:
    using TemplateReader = std::function<bool(const QString& path, Workbook& workbook, QString* error)>;
    PreviousAcrossVersions(Session& session, StoredReports& store, TemplateReader readTemplate,
                           const QString& toVersionId, const QString& industryCode);
    ~PreviousAcrossVersions();

    // Whether the sheet's lines differ between versions (the statements); the other
    // sheets are laid out alike in every version and load as they are.
    bool placesByMeaning(const QString& sheetName);

    // The cells for sheet `sheet` of target from the stored sheet headerId of version
    // fromVersionId; every line that found no place, and any reason nothing could be
    // placed, goes into the note.
    std::vector<CellEntry> carry(const Workbook& target, int sheet, const QString& fromVersionId,
                                 const QString& fromPeriodText, const QString& headerId);

    // One text for the person after the load; empty when no other version was met.
    QString note() const;

private:
    const Workbook* sourceTemplate(const QString& versionId, QString* problem);

    Session& session_;
    StoredReports& store_;
    TemplateReader readTemplate_;
    QString toVersionId_;
    QString industryCode_;
    std::optional<LineMeaningTable> table_;
    QString tableProblem_;
    bool tableRead_ = false;
    std::map<QString, std::unique_ptr<Workbook>> templates_;
    QStringList met_;   // "2008年1-12月（2005年版）"
    QStringList lines_; // per sheet: what was left behind
};

} // namespace orlimet
