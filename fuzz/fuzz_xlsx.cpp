// Any bytes as an .xlsx package: read it (every refusal must come in words), and write
// what was read as .xls, through the formula compiler of the .xls writer.
#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString in = dir.filePath(QStringLiteral("in.xlsx"));
    static const QString out = dir.filePath(QStringLiteral("out.xls"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    orlimet::Workbook wb;
    QString error;
    if (!orlimet::readXlsx(in, wb, &error)) {
        if (error.isEmpty())
            std::abort(); // a refusal without words
        return 0;
    }
    orlimet::writeXlsWorkbook(wb, out);
    return 0;
}
