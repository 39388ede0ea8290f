#include "BenchDataFile.h"

#include "data/DataFileBuilder.h"
#include "data/Settings.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace orlimet::bench {

namespace {

void mustExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        std::abort();
    }
}

bool buildBulkDataFile(const QString& path, const QStringList& codes)
{
    QFile::remove(path);
    QString error;
    if (!createDataFile(path, Settings::defaultDatabasePassword(), dataFileScripts(), &error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray key = Settings::defaultDatabasePassword().toUtf8();
    sqlite3_key(db, key.constData(), key.size());
    mustExec(db, "BEGIN");
    sqlite3_stmt* taxpayer = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?1, ?1, 'bench', '1')",
                       -1, &taxpayer, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                           "date_season, create_time) VALUES ('bench', ?1, ?2, '2007', ?3, ?4, 't')",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?1, ?2, ?3, ?4)",
                       -1, &value, nullptr);
    const char* sheets[] = {"基本信息表", "资产负债表", "利润表", "现金流量表", "经营信息表"};
    for (int t = 0; t < codes.size(); ++t) {
        const QByteArray code = codes[t].toUtf8();
        sqlite3_bind_text(taxpayer, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_step(taxpayer);
        sqlite3_reset(taxpayer);
        for (int p = 0; p < 40; ++p) {
            const QByteArray year = QByteArray::number(2009 + p / 4);
            const QByteArray season = QByteArray::number(1 + p % 4);
            for (const char* sheet : sheets) {
                sqlite3_bind_text(header, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(header, 2, sheet, -1, SQLITE_STATIC);
                sqlite3_bind_text(header, 3, year.constData(), year.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(header, 4, season.constData(), season.size(), SQLITE_TRANSIENT);
                sqlite3_step(header);
                sqlite3_reset(header);
                const QByteArray id = QByteArray::number(sqlite3_last_insert_rowid(db));
                for (int c = 0; c < 500; ++c) {
                    const QByteArray v = QByteArray::number((t * 7919 + p * 104729 + c * 31) % 1000003);
                    sqlite3_bind_text(value, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
                    sqlite3_bind_int(value, 2, 4 + c / 4);
                    sqlite3_bind_int(value, 3, 3 + c % 4);
                    sqlite3_bind_text(value, 4, v.constData(), v.size(), SQLITE_TRANSIENT);
                    if (sqlite3_step(value) != SQLITE_DONE) {
                        std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
                        std::abort();
                    }
                    sqlite3_reset(value);
                }
            }
        }
    }
    mustExec(db, "INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) SELECT 'bench', nsrbm, 1 FROM t_nsrxx");
    mustExec(db, "COMMIT");
    sqlite3_finalize(taxpayer);
    sqlite3_finalize(header);
    sqlite3_finalize(value);
    sqlite3_close(db);
    return true;
}

} // namespace

QStringList dataFileScripts()
{
    const QDir d(QStringLiteral(ORLIMET_SOURCE_DIR "/tools/make-datafile"));
    return {d.filePath(QStringLiteral("schema.sql")), d.filePath(QStringLiteral("reference.sql"))};
}

bool ensureBulkDataFile(const QString& path, const QStringList& codes)
{
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString building = path + QStringLiteral(".building");
    return buildBulkDataFile(building, codes) && QFile::rename(building, path);
}

} // namespace orlimet::bench
