#include "TaxpayerStore.h"

#include "data/BlankText.h"
#include "data/Session.h"

namespace orlimet {

namespace {

// Runs body in one transaction; a failure inside or at commit throws DataError.
void inTransaction(DataConnection& conn, const std::function<void()>& body)
{
    QString error;
    if (!conn.transaction([&] { body(); return true; }, &error))
        throw DataError(error);
}

} // namespace

QStringList TaxpayerStore::versionLabelsForIndustry(const QString& industryCode)
{
    const DbResult r = session_.connection().run(QStringLiteral("SELECT y.year AS label FROM t_baobiao b "
                                                                "JOIN t_year_dm y ON y.version_id = b.version_id "
                                                                "WHERE b.baobiao_zl = ?"),
                                                 {industryCode});
    QStringList labels;
    for (const QVariantMap& row : r.rows) {
        const QVariant label = row.value(QStringLiteral("label"));
        if (!label.isNull() && !isOnlySpaces(label.toString()))
            labels << label.toString();
    }
    return labels;
}

bool TaxpayerStore::taxpayerExists(const QString& code)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT 1 AS found FROM t_nsrxx WHERE nsrbm = ? AND username = ? LIMIT 1"),
                     {code, session_.currentUser})
                .empty();
}

void TaxpayerStore::addTaxpayer(const QString& code, const QString& name, const QString& industryCode,
                                const QString& templateId)
{
    // A taxpayer without its version row would be unusable: both rows or neither.
    DataConnection& conn = session_.connection();
    inTransaction(conn, [&] {
        conn.run(QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, ?)"),
                 {code, name, session_.currentUser, industryCode});
        conn.run(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES (?, ?, ?)"),
                 {session_.currentUser, code, templateId.toLongLong()});
    });
}

void TaxpayerStore::setIndustry(const QString& code, const QString& industryCode)
{
    session_.connection().run(QStringLiteral("UPDATE t_nsrxx SET zchy = ? WHERE rowid = (SELECT rowid FROM t_nsrxx "
                                             "WHERE nsrbm = ? AND username = ? LIMIT 1)"),
                              {industryCode, code, session_.currentUser});
}

bool TaxpayerStore::versionAssigned(const QString& code)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT nsrbm FROM t_baobiao_version WHERE nsrbm = ? AND user_name = ? LIMIT 1"),
                     {code, session_.currentUser})
                .empty();
}

void TaxpayerStore::addVersionAssignment(const QString& code, const QString& templateId)
{
    session_.connection().run(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id, qybj) "
                                             "VALUES (?, ?, ?, '1')"),
                              {session_.currentUser, code, templateId.toLongLong()});
}

void TaxpayerStore::replaceVersionAssignment(const QString& code, const QString& templateId)
{
    // Without the transaction a failed insert would leave the taxpayer with no version.
    DataConnection& conn = session_.connection();
    inTransaction(conn, [&] {
        conn.run(QStringLiteral("DELETE FROM t_baobiao_version WHERE nsrbm = ? AND user_name = ?"),
                 {code, session_.currentUser});
        addVersionAssignment(code, templateId);
    });
}

} // namespace orlimet
