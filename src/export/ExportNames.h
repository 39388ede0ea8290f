#pragma once
// File names of the delivery archive and of the save-as copy. A folder is joined to a
// name with the platform's separator, none added when the folder already ends with
// one (a drive root). Names carry typed texts (year, month range), so each is checked
// to stay a plain file name inside the chosen folder.
#include <QString>

#include <vector>

namespace orlimet {

struct ExportSheet {
    QString name; // tab name in the workbook
    QString code; // in the per-sheet file name
};

// 资产负债表 ZCFZB, 经营信息表 JYXXB, 利润表 LRB, 现金流量表 XJLLB, in this order.
const std::vector<ExportSheet>& exportSheets();

// "01" for "2007年版", "02" for "2005年版", "03" for "2019年版", "04" for "小企业会计准则",
// any other label unchanged.
QString exportVersionCode(const QString& versionLabel);

// folder + separator + name; no separator added after one that ends the folder.
QString joinFolder(const QString& folder, const QString& name);

// Empty when name is a plain file name on every platform; otherwise why it is not
// (a separator, "..", a character Windows forbids, a control character).
QString fileNameProblem(const QString& name);

struct DeliveryNames {
    QString folder;
    QString baseName;               // CODE_YEAR_SEASON
    std::vector<QString> sheetFiles; // bare names, in the order of exportSheets()
    QString archiveFile;             // bare name
    QString codeProblem;             // why the taxpayer code cannot stand in a file name; empty when it can
    QString sheetPath(size_t i) const { return joinFolder(folder, sheetFiles[i]); }
    QString archivePath() const { return joinFolder(folder, archiveFile); }
};

DeliveryNames deliveryNames(const QString& folder, const QString& taxpayerCode, const QString& year,
                            const QString& seasonCode, const QString& versionLabel, const QString& industryCode);

// CODE_YEAR_MONTHRANGE.xls, the month range as shown ("1-6").
QString saveAsFileName(const QString& taxpayerCode, const QString& year, const QString& monthRange);

} // namespace orlimet
