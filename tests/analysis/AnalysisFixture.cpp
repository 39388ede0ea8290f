#include "AnalysisFixture.h"

#include "SignedInProgram.h"

#include "analysis/KeyFigureMap.h"
#include "data/Database.h"

namespace orlimet::testing {

void AnalysisTest::SetUp()
{
    for (const char* book : {"report2007_1", "report2007_2", "report2007_3", "report2005_1", "report2005_2",
                             "report2005_3"})
        ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(book) + QStringLiteral(".keys"))) << book;
    ASSERT_TRUE(addAliceWithTaxpayer(session));
    session.currentUser = QStringLiteral("alice");
}

void AnalysisTest::exec(const QString& sql, const QVariantList& params)
{
    const DbResult r = session.connection().exec(sql, params);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

void AnalysisTest::store(const QString& version, int year, int season, const Figures& closing,
                         const Figures& opening, const QString& user)
{
    QString error;
    const auto map = analysis::KeyFigureMap::load(folder.filePath("report" + version + "_1.keys"), &error);
    ASSERT_TRUE(map) << error.toStdString();
    std::map<QString, qint64> header;
    for (const QString& sheet : map->sheets()) {
        const DbResult r = session.connection().exec(
            "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, date_season) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {user, kCode, sheet, version, QString::number(year), QString::number(season)});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        header[sheet] = r.lastInsertId;
    }
    auto put = [&](const Figures& figures, bool atOpening) {
        for (const auto& entry : figures) {
            const analysis::KeyCell* k = map->find(entry.first);
            ASSERT_NE(k, nullptr) << entry.first.toStdString();
            exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)",
                 {QString::number(header[k->sheet]), k->row, atOpening ? k->openingColumn : k->column,
                  QString::number(entry.second, 'f', 2)});
        }
    };
    put(closing, false);
    put(opening, true);
}

} // namespace orlimet::testing
