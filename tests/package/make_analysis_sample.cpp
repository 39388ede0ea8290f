// make_analysis_sample DIR KEYSFILE: a data file in DIR (made as the tests make one) in
// which alice's industrial taxpayer 110105123456789 has 2009 1-12 stored with the 2007
// version: 营业收入 1000 and 营业成本 600 on the cells the given keys file names. The
// package test runs the packaged orlimet-tool analyze over it.
#include "TestProgramFolder.h"

#include "analysis/KeyFigureMap.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>

using namespace orlimet;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_analysis_sample DIR KEYSFILE\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QString error;
    const auto keys = analysis::KeyFigureMap::load(QString::fromLocal8Bit(argv[2]), &error);
    if (!keys) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString code = QStringLiteral("110105123456789");
    {
        TestProgramFolder folder;
        {
            Session session(folder.path());
            auto run = [&](const QString& sql, const QVariantList& params) {
                const DbResult r = session.connection().exec(sql, params);
                if (!r.ok)
                    std::fprintf(stderr, "%s\n", qPrintable(r.error));
                return r;
            };
            if (!run("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '北方钢铁有限公司', 'alice', '1')",
                     {code}).ok)
                return 1;
            std::map<QString, qint64> header;
            for (const QString& sheet : keys->sheets()) {
                const DbResult r = run("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, "
                                       "date_year, date_season) VALUES ('alice', ?, ?, '2007', '2009', '4')",
                                       {code, sheet});
                if (!r.ok)
                    return 1;
                header[sheet] = r.lastInsertId;
            }
            for (const auto& [figure, amount] : std::map<QString, QString>{{"营业收入", "1000"}, {"营业成本", "600"}}) {
                const analysis::KeyCell* k = keys->find(figure);
                if (!k || !run("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)",
                               {QString::number(header[k->sheet]), k->row, k->column, amount})
                               .ok)
                    return 1;
            }
            // The packaged tool runs with a home of its own, which holds no key of the
            // tests: the sample is an older file on the public password, read as it is.
            if (!session.connection().rekey(Settings::defaultDatabasePassword()))
                return 1;
            session.connection().close();
        }
        QDir().mkpath(dir);
        for (const QString& name : {QStringLiteral("financialForm.mdb"), QStringLiteral("orlimet.ini")}) {
            QFile::remove(QDir(dir).filePath(name));
            if (QFile::exists(folder.filePath(name)) && !QFile::copy(folder.filePath(name), QDir(dir).filePath(name)))
                return 1;
        }
    }
    return 0;
}
