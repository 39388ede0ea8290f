#include "UnsavedEditsStore.h"

#include "data/Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orlimet {

namespace {

QString contentOf(const UnsavedEdits& e)
{
    QJsonArray sheets;
    for (const auto& [name, list] : e.sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("cells"), list}});
    const QJsonObject o{{QStringLiteral("sheets"), sheets},
                        {QStringLiteral("dropDowns"), QJsonArray{e.product, e.status, e.collector}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void readContent(const QString& text, UnsavedEdits* e)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const QJsonValue& v : o.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject s = v.toObject();
        e->sheets.emplace_back(s.value(QStringLiteral("name")).toString(), s.value(QStringLiteral("cells")).toString());
    }
    const QJsonArray d = o.value(QStringLiteral("dropDowns")).toArray();
    e->product = d.at(0).toInt();
    e->status = d.at(1).toInt();
    e->collector = d.at(2).toInt();
}

} // namespace

bool UnsavedEditsStore::tableExists()
{
    return !session_.connection()
                .run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {tableName()})
                .empty();
}

void UnsavedEditsStore::ensureTable()
{
    // Same conventions as the other tables: short texts compared without letter case.
    session_.connection().run(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS t_unsaved_edits ("
        "user_name TEXT COLLATE NOCASE, nsrbm TEXT COLLATE NOCASE, version TEXT COLLATE NOCASE, "
        "date_year TEXT COLLATE NOCASE, month_range TEXT COLLATE NOCASE, record_time TEXT COLLATE NOCASE, "
        "content TEXT)"));
}

void UnsavedEditsStore::write(const UnsavedEdits& e)
{
    ensureTable();
    DataConnection& c = session_.connection();
    QString error;
    const bool done = c.transaction(
        [&] {
            return c.exec(QStringLiteral("DELETE FROM t_unsaved_edits WHERE user_name = ?"), {session_.currentUser}).ok
                && c.exec(QStringLiteral("INSERT INTO t_unsaved_edits (user_name, nsrbm, version, date_year, "
                                         "month_range, record_time, content) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {session_.currentUser, e.taxpayerCode, e.versionLabel, e.yearText, e.periodText,
                           e.recordTime, contentOf(e)})
                       .ok;
        },
        &error);
    if (!done)
        throw DataError(error);
}

std::optional<UnsavedEdits> UnsavedEditsStore::read()
{
    if (!tableExists())
        return std::nullopt;
    const DbResult r = session_.connection().run(
        QStringLiteral("SELECT nsrbm, version, date_year, month_range, record_time, content FROM t_unsaved_edits "
                       "WHERE user_name = ? ORDER BY rowid DESC LIMIT 1"),
        {session_.currentUser});
    if (r.empty())
        return std::nullopt;
    const QVariantMap& row = r.rows.front();
    UnsavedEdits e;
    e.taxpayerCode = row.value(QStringLiteral("nsrbm")).toString();
    e.versionLabel = row.value(QStringLiteral("version")).toString();
    e.yearText = row.value(QStringLiteral("date_year")).toString();
    e.periodText = row.value(QStringLiteral("month_range")).toString();
    e.recordTime = row.value(QStringLiteral("record_time")).toString();
    readContent(row.value(QStringLiteral("content")).toString(), &e);
    return e;
}

void UnsavedEditsStore::remove()
{
    if (tableExists())
        session_.connection().run(QStringLiteral("DELETE FROM t_unsaved_edits WHERE user_name = ?"),
                                  {session_.currentUser});
}

QString recoveryQuestion(const UnsavedEdits& e, const QString& taxpayerName)
{
    const QString taxpayer = taxpayerName.isEmpty() ? e.taxpayerCode : e.taxpayerCode + QLatin1Char(' ') + taxpayerName;
    return QStringLiteral("上次未保存的报表数据（%1、%2年 %3、%4）可以恢复，是否恢复？")
        .arg(taxpayer, e.yearText, e.periodText, e.recordTime);
}

} // namespace orlimet
