#include "UnsavedEditsStore.h"

#include "data/Session.h"
#include "data/UnsavedEditsTable.h"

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

void UnsavedEditsStore::write(const UnsavedEdits& e)
{
    if (!lock_) {
        // Held while this copy runs: its record is then never offered to another copy.
        lock_ = std::make_unique<QLockFile>(lockPath(instance_));
        lock_->setStaleLockTime(0);
        lock_->tryLock(0);
    }
    UnsavedEditsRow row;
    row.taxpayerCode = e.taxpayerCode;
    row.version = e.versionLabel;
    row.year = e.yearText;
    row.period = e.periodText;
    row.recordTime = e.recordTime;
    row.content = contentOf(e, instance_);
    UnsavedEditsTable(session_.connection())
        .replace(session_.currentUser, [this](const QString& content) { return instanceOf(content) == instance_; }, row);
}

std::optional<UnsavedEdits> UnsavedEditsStore::read()
{
    for (const UnsavedEditsRow& row : UnsavedEditsTable(session_.connection()).rowsOf(session_.currentUser)) {
        const QString instance = instanceOf(row.content);
        if (instance == instance_ || isRunning(instance))
            continue;
        UnsavedEdits e;
        e.rowId = row.rowId;
        e.taxpayerCode = row.taxpayerCode;
        e.versionLabel = row.version;
        e.yearText = row.year;
        e.periodText = row.period;
        e.recordTime = row.recordTime;
        readContent(row.content, &e);
        return e;
    }
    return std::nullopt;
}

void UnsavedEditsStore::remove()
{
    UnsavedEditsTable table(session_.connection());
    for (const UnsavedEditsRow& row : table.rowsOf(session_.currentUser))
        if (instanceOf(row.content) == instance_)
            table.remove(row.rowId, session_.currentUser);
}

void UnsavedEditsStore::removeRecord(qint64 rowId)
{
    UnsavedEditsTable(session_.connection()).remove(rowId, session_.currentUser);
}

QString recoveryQuestion(const UnsavedEdits& e, const QString& taxpayerName)
{
    const QString taxpayer = taxpayerName.isEmpty() ? e.taxpayerCode : e.taxpayerCode + QLatin1Char(' ') + taxpayerName;
    return QStringLiteral("上次未保存的报表数据（%1、%2年 %3、%4）可以恢复，是否恢复？")
        .arg(taxpayer, e.yearText, e.periodText, e.recordTime);
}

} // namespace orlimet
