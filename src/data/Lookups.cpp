#include "Lookups.h"
#include "workbook/CellAddress.h"

#include "BlankText.h"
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

QStringList versionIds(Session& session)
{
    QStringList ids;
    for (const QVariantMap& row : session.connection().run(QStringLiteral("SELECT version_id FROM t_year_dm")).rows)
        ids << row.value(QStringLiteral("version_id")).toString();
    return ids;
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

QStringList versionLabelsForIndustry(Session& session, const QString& industryCode)
{
    const DbResult r = session.connection().run(QStringLiteral("SELECT y.year AS label FROM t_baobiao b "
                                                                "JOIN t_year_dm y ON y.version_id = b.version_id "
                                                                "WHERE b.baobiao_zl = ? "
                                                                "ORDER BY b.version_id DESC, b.id"),
                                                 {industryCode});
    QStringList labels;
    for (const QVariantMap& row : r.rows) {
        const QVariant label = row.value(QStringLiteral("label"));
        if (!label.isNull() && !isOnlySpaces(label.toString()))
            labels << label.toString();
    }
    return labels;
}

QStringList productNames(Session& session, const QString& industry)
{
    QStringList names;
    for (const QVariantMap& row :
         session.connection().run(QStringLiteral("SELECT cymc FROM t_cy WHERE hy = ? ORDER BY id"), {industry}).rows)
        names << row.value(QStringLiteral("cymc")).toString();
    return names;
}

QString columnLetterOf(const QString& columnNumber)
{
    // Every column has its letters: a rule on a column beyond H must name it too.
    // Only the plain decimal form of a column number counts ("03" is none).
    bool ok = false;
    const int column = columnNumber.toInt(&ok);
    if (!ok || column < 1 || column > kMaxColumns || QString::number(column) != columnNumber)
        return {};
    return columnLetters(column);
}

int columnNumberOf(const QString& columnLetter)
{
    if (columnLetter.isEmpty() || columnLetter.size() > 3)
        return 0;
    for (const QChar c : columnLetter)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return 0;
    const int column = columnNumberOfLetters(columnLetter);
    return column >= 1 && column <= kMaxColumns ? column : 0;
}

} // namespace orlimet
