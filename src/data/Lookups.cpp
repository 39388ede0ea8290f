#include "Lookups.h"

#include "Session.h"

namespace orlimet {

namespace {

QString firstText(Session& session, const QString& sql, const QVariantList& params, const QString& column)
{
    return session.connection().run(sql, params).firstText(column);
}

} // namespace

QString monthRangeToSeason(const QString& monthRange)
{
    if (monthRange == QLatin1String("1-3"))
        return QStringLiteral("1");
    if (monthRange == QLatin1String("1-6"))
        return QStringLiteral("2");
    if (monthRange == QLatin1String("1-9"))
        return QStringLiteral("3");
    // "1-1" is "1-12" cut after three characters, as older lists and typed text have it.
    if (monthRange == QLatin1String("1-12") || monthRange == QLatin1String("1-1"))
        return QStringLiteral("4");
    return monthRange;
}

QString seasonToMonthRange(Session& session, const QString& seasonCode)
{
    return firstText(session, QStringLiteral("SELECT month_range FROM t_month_dm WHERE season_id = ?"),
                     {seasonCode}, QStringLiteral("month_range"));
}

QString versionIdOfLabel(Session& session, const QString& label)
{
    return firstText(session, QStringLiteral("SELECT version_id FROM t_year_dm WHERE year = ?"),
                     {label}, QStringLiteral("version_id"));
}

QString versionLabelOfId(Session& session, const QString& versionId)
{
    return firstText(session, QStringLiteral("SELECT year FROM t_year_dm WHERE version_id = ?"),
                     {versionId}, QStringLiteral("year"));
}

QString templateIdOfVersion(Session& session, const QString& versionId, const QString& category)
{
    return firstText(session,
                     QStringLiteral("SELECT id FROM t_baobiao WHERE version_id = ? AND baobiao_zl = ?"),
                     {versionId, category}, QStringLiteral("id"));
}

QString assignedTemplateId(Session& session, const QString& nsrbm)
{
    return firstText(session,
                     QStringLiteral("SELECT baobiao_id FROM t_baobiao_version WHERE user_name = ? AND nsrbm = ?"),
                     {session.currentUser, nsrbm}, QStringLiteral("baobiao_id"));
}

QString loadCellValueList(Session& session, const QString& headerId)
{
    const DbResult r = session.connection()
                           .exec(QStringLiteral("SELECT row_num, col_num, value FROM t_baobiao_value "
                                                "WHERE bb_content_id = ?"),
                                 {headerId})
                           .orThrow();
    QString list;
    for (const QVariantMap& row : r.rows) {
        list += row.value(QStringLiteral("row_num")).toString();
        list += QLatin1Char(',');
        list += row.value(QStringLiteral("col_num")).toString();
        list += QLatin1Char(',');
        const QVariant value = row.value(QStringLiteral("value"));
        // A ';' inside a value would end its entry early; the grid never stores one, but a
        // data file edited elsewhere might, so it travels as the full-width form.
        if (!value.isNull())
            list += value.toString().replace(QLatin1Char(';'), QChar(0xFF1B));
        list += QLatin1Char(';');
    }
    return list;
}

QString savedVersionOfPeriod(Session& session, const QString& nsrbm, const QString& year,
                             const QString& seasonCode)
{
    return firstText(session,
                     QStringLiteral("SELECT version FROM t_baobiao_content WHERE nsrbm = ? AND user_name = ? "
                                    "AND date_year = ? AND date_season = ?"),
                     {nsrbm, session.currentUser, year, seasonCode}, QStringLiteral("version"));
}

QString templateFileOfVersion(Session& session, const QString& versionId)
{
    return firstText(session, QStringLiteral("SELECT baobiao_name FROM t_baobiao WHERE version_id = ?"),
                     {versionId}, QStringLiteral("baobiao_name"));
}

QString columnLetterOf(const QString& columnNumber)
{
    if (columnNumber == QLatin1String("3"))
        return QStringLiteral("C");
    if (columnNumber == QLatin1String("4"))
        return QStringLiteral("D");
    if (columnNumber == QLatin1String("7"))
        return QStringLiteral("G");
    if (columnNumber == QLatin1String("8"))
        return QStringLiteral("H");
    return {};
}

int columnNumberOf(const QString& columnLetter)
{
    if (columnLetter.size() == 1) {
        const QChar c = columnLetter.at(0);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('H'))
            return c.unicode() - 'A' + 1;
    }
    return 0;
}

} // namespace orlimet
