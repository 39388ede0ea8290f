#include "ValidationFixture.h"

#include "StoredPeriod.h"

namespace orlimet::testing {

ValidationTest::ValidationTest() : session_(folder_.path()), model_(session_)
{
    session_.currentUser = QStringLiteral("alice");
    session_.currentUserType = QStringLiteral("1");
    wb_.addSheet(QStringLiteral("基本信息表"));
    wb_.addSheet(QStringLiteral("资产负债表"));
    wb_.addSheet(QStringLiteral("经营信息表"));
    forcedEngine_.AddObject(QStringLiteral("textWrongMes"), &forcedBox_);
    advisoryEngine_.AddObject(QStringLiteral("textWrongMes"), &advisoryBox_);
    model_.nonNumericFound = [this](const NonNumericValue& v) { rejected_.push_back(v); };
}

QString ValidationTest::store(const QString& year, const QString& season, const QString& sheet,
                              const std::vector<CellEntry>& cells, const QString& user, const QString& code,
                              const QString& version)
{
    return storeSheet(session_, {user, code, version, year, season}, sheet, cells);
}

QString ValidationTest::text(const QString& sql, const QVariantList& params)
{
    const DbResult r = session_.connection().exec(sql, params);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.rows.empty() ? QString() : r.rows.front().first().toString();
}

void ValidationTest::setRules(int headerRow, const QString& header, const std::vector<QStringList>& rows)
{
    wb_.sheet(1).cellAt(headerRow, 1).value = Value::text(header);
    int row = headerRow + 1;
    for (const QStringList& cells : rows) {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                wb_.sheet(1).cellAt(row, c + 1).value = Value::text(cells[c]);
        ++row;
    }
}

bool ValidationTest::forced(const QString& year, const QString& season)
{
    return model_.runForcedRules(year, season, QStringLiteral("110"), forcedBox_, forcedEngine_, wb_);
}

void ValidationTest::advisory(const QString& year, const QString& season)
{
    model_.runAdvisoryRules(year, season, QStringLiteral("110"), advisoryBox_, advisoryEngine_, wb_);
}

} // namespace orlimet::testing
