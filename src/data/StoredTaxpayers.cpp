// The writes of the taxpayer and version windows: a user's taxpayers and their
// assignment to a report template.
#include "StoredReports.h"

#include "Session.h"

#include <functional>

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

void StoredReports::addTaxpayer(const QString& code, const QString& name, const QString& industryCode,
                                const QString& templateId)
{
    // A taxpayer without its version row would be unusable: both rows or neither.
    DataConnection& conn = session_.connection();
    inTransaction(conn, [&] {
        conn.run(QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, ?)"),
                 {code, name, owner(), industryCode});
        conn.run(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES (?, ?, ?)"),
                 {owner(), code, templateId.toLongLong()});
    });
}

void StoredReports::setIndustry(const QString& code, const QString& industryCode)
{
    session_.connection().run(QStringLiteral("UPDATE t_nsrxx SET zchy = ? WHERE rowid = (SELECT rowid FROM t_nsrxx "
                                             "WHERE nsrbm = ? AND username = ? LIMIT 1)"),
                              {industryCode, code, owner()});
}

bool StoredReports::versionAssigned(const QString& code)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT nsrbm FROM t_baobiao_version WHERE nsrbm = ? AND user_name = ? LIMIT 1"),
                     {code, owner()})
                .empty();
}

void StoredReports::addVersionAssignment(const QString& code, const QString& templateId)
{
    session_.connection().run(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id, qybj) "
                                             "VALUES (?, ?, ?, '1')"),
                              {owner(), code, templateId.toLongLong()});
}

void StoredReports::replaceVersionAssignment(const QString& code, const QString& templateId)
{
    // Without the transaction a failed insert would leave the taxpayer with no version.
    DataConnection& conn = session_.connection();
    inTransaction(conn, [&] {
        conn.run(QStringLiteral("DELETE FROM t_baobiao_version WHERE nsrbm = ? AND user_name = ?"),
                 {code, owner()});
        addVersionAssignment(code, templateId);
    });
}

} // namespace orlimet
