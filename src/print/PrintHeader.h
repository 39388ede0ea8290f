#pragma once
// The texts printed on every page: who and which period on top, the page number below.
#include <QString>

namespace orlimet {

struct PrintHeader {
    QString taxpayerName;
    QString taxpayerCode;
    QString year;   // "2009"
    QString period; // the month range, "1-12"

    QString taxpayerText() const; // 纳税人名称：… 纳税人编码：…
    QString periodText() const;   // 报表所属期：2009年 1-12月
    // 第 N 页 共 M 页, counted within one sheet.
    static QString pageText(int page, int pages);
};

} // namespace orlimet
