#include "DeliveryArchive.h"

#include "common/WholeFile.h"
#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"

#include <QDir>

#include <zip.h>

#include <memory>

namespace orlimet {

namespace {

QString zipErrorText(zip_error_t* e)
{
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void jiami(QByteArray& bytes, quint8 key)
{
    char* p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        p[i] = char(quint8(p[i]) ^ key);
}

bool zipEntries(const std::vector<ArchiveEntry>& entries, QByteArray* zip, QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        *error = zipErrorText(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_source_keep(target); // still needed after zip_close, to read the result
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> holder(target, zip_source_free);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!archive) {
        *error = zipErrorText(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    for (const ArchiveEntry& e : entries) {
        // libzip reads the buffer at zip_close; the entries outlive that.
        zip_source_t* s = zip_source_buffer(archive, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const QByteArray name = e.name.toUtf8();
        if (!s || zip_file_add(archive, name.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            *error = QString::fromLocal8Bit(zip_strerror(archive));
            if (s)
                zip_source_free(s);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) < 0) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) < 0 || zip_source_open(target) < 0) {
        *error = zipErrorText(zip_source_error(target));
        return false;
    }
    zip->resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(target, zip->data(), st.size);
    zip_source_close(target);
    if (got != zip_int64_t(st.size)) {
        *error = zipErrorText(zip_source_error(target));
        return false;
    }
    return true;
}

bool unzipEntries(const QByteArray& zip, std::vector<ArchiveEntry>* entries, QString* error, const ArchiveLimits& limits)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &ze);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!archive) {
        *error = zipErrorText(&ze);
        zip_error_fini(&ze);
        if (source)
            zip_source_free(source);
        return false;
    }
    zip_error_fini(&ze);
    std::unique_ptr<zip_t, void (*)(zip_t*)> holder(archive, zip_discard);
    entries->clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > limits.maxEntries) {
        *error = QStringLiteral("压缩文件中有 %1 个文件，多于允许的 %2 个").arg(count).arg(limits.maxEntries);
        return false;
    }
    // Every stated size is known and within bounds before a single byte is inflated.
    std::vector<zip_stat_t> stats(static_cast<size_t>(count));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t& st = stats[size_t(i)];
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) < 0) {
            *error = QString::fromLocal8Bit(zip_strerror(archive));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(limits.maxEntryBytes)) {
            *error = QStringLiteral("“%1”过大").arg(name);
            return false;
        }
        total += qint64(st.size);
        if (total > limits.maxTotalBytes) {
            *error = QStringLiteral("压缩文件解压后过大（超过 %1 MB）").arg(limits.maxTotalBytes / (1024 * 1024));
            return false;
        }
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t& st = stats[size_t(i)];
        ArchiveEntry e;
        e.name = QString::fromUtf8(st.name);
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!f) {
            *error = QStringLiteral("“%1”：%2").arg(e.name, QString::fromLocal8Bit(zip_strerror(archive)));
            return false;
        }
        e.bytes.resize(qsizetype(st.size));
        zip_int64_t got = st.size > 0 ? zip_fread(f, e.bytes.data(), st.size) : 0;
        // One byte more than stated means the entry lies about its size.
        char extra = 0;
        const bool longer = got == zip_int64_t(st.size) && zip_fread(f, &extra, 1) > 0;
        const QString why = QString::fromLocal8Bit(zip_file_strerror(f));
        zip_fclose(f);
        if (longer) {
            *error = QStringLiteral("“%1”解压后大于其注明的大小").arg(e.name);
            return false;
        }
        if (got != zip_int64_t(st.size)) {
            *error = QStringLiteral("“%1”：%2").arg(e.name, why);
            return false;
        }
        entries->push_back(std::move(e));
    }
    return true;
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QString why;
    if (!writeWholeFile(path, bytes, &why)) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(native(path), why);
        return false;
    }
    return true;
}

bool scrambledSheetCopies(const Workbook& workbook, const DeliveryNames& names, quint8 key,
                          std::vector<ArchiveEntry>* entries, QString* error)
{
    entries->clear();
    const std::vector<ExportSheet>& sheets = exportSheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
        const int n = workbook.findSheet(sheets[i].name);
        if (n == 0) {
            *error = QStringLiteral("无法生成文件“%1”：报表中没有工作表“%2”")
                         .arg(native(names.sheetPath(i)), sheets[i].name);
            return false;
        }
        ArchiveEntry e;
        e.name = names.sheetFiles[i];
        const XlsWriteResult r = xlsSheetValuesOnlyBytes(workbook, n, names.sheetPath(i), &e.bytes);
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        jiami(e.bytes, key);
        entries->push_back(std::move(e));
    }
    return true;
}

DeliveryOutcome writeDeliveryArchive(const Workbook& workbook, const DeliveryNames& names, quint8 key)
{
    DeliveryOutcome out;
    if (!names.codeProblem.isEmpty()) {
        out.error = QStringLiteral("无法导出：%1").arg(names.codeProblem);
        return out;
    }
    std::vector<QString> files = names.sheetFiles;
    files.push_back(names.archiveFile);
    for (const QString& f : files) {
        const QString problem = fileNameProblem(f);
        if (!problem.isEmpty()) {
            out.error = QStringLiteral("无法导出：%1").arg(problem);
            return out;
        }
    }
    std::vector<ArchiveEntry> entries;
    if (!scrambledSheetCopies(workbook, names, key, &entries, &out.error))
        return out;
    QByteArray zip;
    QString why;
    if (!zipEntries(entries, &zip, &why)) {
        out.error = QStringLiteral("无法生成压缩文件“%1”：%2").arg(native(names.archivePath()), why);
        return out;
    }
    if (!writeFileWhole(names.archivePath(), zip, &out.error)) {
        out.writeFailed = true;
        return out;
    }
    out.ok = true;
    out.archivePath = names.archivePath();
    return out;
}

} // namespace orlimet
