// orlimet-tool open-archive: the receiving side's view of a delivery archive. Each
// entry is unscrambled with the settings key and written into DIR under its own name;
// one line per entry: file name, sheet name, count of non-empty cells.
#include "Command.h"

#include "data/Settings.h"
#include "export/DeliveryArchive.h"
#include "export/ExportNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <freexl.h>

namespace orlimet::tool {

namespace {

const char* const kOpenArchiveUsage = "open-archive ZIP DIR [--settings FILE]  (key: the file's, else the default)";

struct XlsSummary {
    QString sheetName;
    int nonEmptyCells = 0;
};

// What libfreexl reads in the file: one sheet, its name and its non-empty cells.
bool summarize(const QString& path, XlsSummary* out, QString* error)
{
    const void* handle = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("不是可读的 .xls 工作簿");
        return false;
    }
    unsigned int sheets = 0;
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    bool ok = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK && sheets == 1
        && freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK
        && freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    if (!ok) {
        *error = sheets != 1 ? QStringLiteral("工作簿应只有一个工作表，实有 %1 个").arg(sheets)
                             : QStringLiteral("工作表无法读取");
        freexl_close(handle);
        return false;
    }
    out->sheetName = QString::fromUtf8(name);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            const bool text = v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT;
            if (v.type != FREEXL_CELL_NULL && !(text && (!v.value.text_value || !*v.value.text_value)))
                ++out->nonEmptyCells;
        }
    freexl_close(handle);
    return true;
}

int runOpenArchive(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool open-archive: " << message << "\n";
        return 2;
    };
    QStringList positional;
    QString settingsFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--settings") && i + 1 < args.size())
            settingsFile = args[++i];
        else if (!args[i].startsWith(QLatin1String("--")))
            positional << args[i];
        else
            return fail(QStringLiteral("无法识别参数“%1”；用法：orlimet-tool ").arg(args[i]) + QLatin1String(kOpenArchiveUsage));
    }
    if (positional.size() != 2)
        return fail(QStringLiteral("用法：orlimet-tool ") + QLatin1String(kOpenArchiveUsage));
    if (!settingsFile.isEmpty() && !QFileInfo(settingsFile).isFile())
        return fail(QStringLiteral("设置文件“%1”不存在").arg(settingsFile));
    const int key = settingsFile.isEmpty() ? Settings::defaultScrambleKey() : Settings::atPath(settingsFile).scrambleKey();
    const QString zipPath = positional[0];
    const QDir outDir(positional[1]);

    QFile zipFile(zipPath);
    if (zipFile.size() > 256LL * 1024 * 1024)
        return fail(QStringLiteral("“%1”过大，不是报送文件").arg(zipPath));
    if (!zipFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取“%1”：%2").arg(zipPath, zipFile.errorString()));
    std::vector<ArchiveEntry> entries;
    QString why;
    if (!unzipEntries(zipFile.readAll(), &entries, &why))
        return fail(QStringLiteral("“%1”不是可读的 ZIP 压缩文件：%2").arg(zipPath, why));

    // A delivery archive holds the four sheet files, in the order of the sheet table.
    const std::vector<ExportSheet>& sheets = exportSheets();
    if (entries.size() != sheets.size())
        return fail(QStringLiteral("“%1”不是报送文件：应有 %2 个文件，实有 %3 个")
                        .arg(zipPath).arg(sheets.size()).arg(entries.size()));
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("无法建立临时目录：%1").arg(scratch.errorString()));
    std::vector<XlsSummary> summaries;
    for (size_t i = 0; i < entries.size(); ++i) {
        ArchiveEntry& e = entries[i];
        const QString suffix = QLatin1Char('_') + sheets[i].code + QStringLiteral("_.xls");
        if (!fileNameProblem(e.name).isEmpty() || !e.name.endsWith(suffix) || e.name.size() == suffix.size())
            return fail(QStringLiteral("“%1”不是报送文件：第 %2 个文件名“%3”应以“%4”结尾")
                            .arg(zipPath).arg(i + 1).arg(e.name, suffix));
        jiami(e.bytes, quint8(key));
        static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        XlsSummary s;
        const QString probe = scratch.filePath(e.name);
        if (!e.bytes.startsWith(ole2) || !writeFileWhole(probe, e.bytes, &why) || !summarize(probe, &s, &why))
            return fail(QStringLiteral("“%1”中的“%2”解密后不是 .xls 工作簿%3")
                            .arg(zipPath, e.name, e.bytes.startsWith(ole2) ? "：" + why : QString()));
        summaries.push_back(s);
    }
    if (!outDir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("无法建立目录“%1”").arg(outDir.path()));
    QTextStream out(stdout);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!writeFileWhole(outDir.filePath(entries[i].name), entries[i].bytes, &why))
            return fail(why);
        out << entries[i].name << '\t' << summaries[i].sheetName << '\t' << summaries[i].nonEmptyCells << '\n';
    }
    return 0;
}

const CommandRegistration openArchiveRegistration({"open-archive", kOpenArchiveUsage, runOpenArchive});

} // namespace

} // namespace orlimet::tool
