#include "UnsavedEditsStore.h"

#include "data/Session.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>

namespace orlimet {

namespace {

QString contentOf(const UnsavedEdits& e, const QString& instance)
{
    QJsonArray sheets;
    for (const auto& [name, list] : e.sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("cells"), list}});
    const QJsonObject o{{QStringLiteral("sheets"), sheets},
                        {QStringLiteral("dropDowns"), QJsonArray{e.product, e.status, e.collector}},
                        {QStringLiteral("instance"), instance}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString instanceOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("instance")).toString();
}

// The record's figures; its problem when they cannot be read whole (a damaged record, or
// one of a layout this program does not know).
void readContent(const QString& text, UnsavedEdits* e)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parse);
    const QJsonObject o = doc.object();
    const QJsonValue sheets = o.value(QStringLiteral("sheets"));
    const QJsonArray d = o.value(QStringLiteral("dropDowns")).toArray();
    if (parse.error != QJsonParseError::NoError || !doc.isObject() || !sheets.isArray() || sheets.toArray().isEmpty()
        || d.size() != 3) {
        e->problem = QStringLiteral("记录内容不完整或格式不明");
        return;
    }
    for (const QJsonValue& v : sheets.toArray()) {
        const QJsonObject s = v.toObject();
        if (!s.value(QStringLiteral("name")).isString() || !s.value(QStringLiteral("cells")).isString()) {
            e->problem = QStringLiteral("记录中的报表内容不完整");
            e->sheets.clear();
            return;
        }
        e->sheets.emplace_back(s.value(QStringLiteral("name")).toString(), s.value(QStringLiteral("cells")).toString());
    }
    e->product = d.at(0).toInt();
    e->status = d.at(1).toInt();
    e->collector = d.at(2).toInt();
}

} // namespace

UnsavedEditsStore::UnsavedEditsStore(Session& session)
    : session_(session), instance_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

UnsavedEditsStore::~UnsavedEditsStore() = default;

QString UnsavedEditsStore::lockPath(const QString& instance) const
{
    return QDir(session_.dataDir()).filePath(QStringLiteral(".orlimet-edits-%1.lock").arg(instance));
}

bool UnsavedEditsStore::isRunning(const QString& instance) const
{
    // Only a name of ours becomes part of a path: a record's text is no path.
    if (instance.isEmpty() || QUuid::fromString(instance).isNull())
        return false;
    QLockFile probe(lockPath(instance));
    if (probe.tryLock(0)) {
        probe.unlock(); // a dead copy's lock, now gone
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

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
    if (!lock_) {
        // Held while this copy runs: its record is then never offered to another copy.
        lock_ = std::make_unique<QLockFile>(lockPath(instance_));
        lock_->setStaleLockTime(0);
        lock_->tryLock(0);
    }
    DataConnection& c = session_.connection();
    QString error;
    const bool done = c.transaction(
        [&] {
            const DbResult mine = c.exec(QStringLiteral("SELECT rowid AS id, content FROM t_unsaved_edits WHERE user_name = ?"),
                                         {session_.currentUser});
            if (!mine.ok)
                return false;
            for (const QVariantMap& row : mine.rows)
                if (instanceOf(row.value(QStringLiteral("content")).toString()) == instance_
                    && !c.exec(QStringLiteral("DELETE FROM t_unsaved_edits WHERE rowid = ?"), {row.value(QStringLiteral("id"))}).ok)
                    return false;
            return c.exec(QStringLiteral("INSERT INTO t_unsaved_edits (user_name, nsrbm, version, date_year, "
                                         "month_range, record_time, content) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {session_.currentUser, e.taxpayerCode, e.versionLabel, e.yearText, e.periodText,
                           e.recordTime, contentOf(e, instance_)})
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
        QStringLiteral("SELECT rowid AS id, nsrbm, version, date_year, month_range, record_time, content "
                       "FROM t_unsaved_edits WHERE user_name = ? ORDER BY rowid DESC"),
        {session_.currentUser});
    const QVariantMap* found = nullptr;
    for (const QVariantMap& row : r.rows) {
        const QString instance = instanceOf(row.value(QStringLiteral("content")).toString());
        if (instance != instance_ && !isRunning(instance)) {
            found = &row;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    const QVariantMap& row = *found;
    UnsavedEdits e;
    e.rowId = row.value(QStringLiteral("id")).toLongLong();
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
    if (!tableExists())
        return;
    DataConnection& c = session_.connection();
    const DbResult rows = c.run(QStringLiteral("SELECT rowid AS id, content FROM t_unsaved_edits WHERE user_name = ?"),
                                {session_.currentUser});
    for (const QVariantMap& row : rows.rows)
        if (instanceOf(row.value(QStringLiteral("content")).toString()) == instance_)
            removeRecord(row.value(QStringLiteral("id")).toLongLong());
}

void UnsavedEditsStore::removeRecord(qint64 rowId)
{
    if (tableExists())
        session_.connection().run(QStringLiteral("DELETE FROM t_unsaved_edits WHERE rowid = ? AND user_name = ?"),
                                  {rowId, session_.currentUser});
}

QString recoveryQuestion(const UnsavedEdits& e, const QString& taxpayerName)
{
    const QString taxpayer = taxpayerName.isEmpty() ? e.taxpayerCode : e.taxpayerCode + QLatin1Char(' ') + taxpayerName;
    return QStringLiteral("上次未保存的报表数据（%1、%2年 %3、%4）可以恢复，是否恢复？")
        .arg(taxpayer, e.yearText, e.periodText, e.recordTime);
}

} // namespace orlimet
