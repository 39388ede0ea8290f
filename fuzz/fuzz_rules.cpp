// Any text as the rule rows of a template (one row per line, cells split by tabs)
// compiled against stored periods of a real data file and run through both passes:
// the numbers of the stored values (the largest doubles, tiny ones, negatives, empty
// cells) meet every operator code and operand text the input makes up.
#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "validation/ValidateModel.h"
#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace orlimet;

namespace {

// One data file for the whole run: opening costs the key derivation.
Session& session()
{
    static QTemporaryDir dir;
    static std::unique_ptr<Session> s;
    if (s)
        return *s;
    const QDir scripts(QStringLiteral(ORLIMET_DATAFILE_SCRIPTS_DIR));
    QString error;
    if (!dir.isValid()
        || !createDataFile(dir.filePath(QStringLiteral("financialForm.mdb")), Settings::defaultDatabasePassword(),
                           {scripts.filePath(QStringLiteral("schema.sql")), scripts.filePath(QStringLiteral("reference.sql"))},
                           &error))
        std::abort();
    s = std::make_unique<Session>(dir.path());
    s->currentUser = QStringLiteral("u");
    DataConnection& c = s->connection();
    c.exec(QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('110', 'x', 'u', '1')"));
    const char* values[] = {"1.7976931348623157E308", "-1.7976931348623157E+308", "4.9E-324", "0", "-0", "", "12.5",
                            "1E+15", "-3"};
    const struct { const char* sheet; const char* year; const char* season; } periods[] = {
        {"资产负债表", "2010", "2"}, {"资产负债表", "2010", "1"}, {"资产负债表", "2009", "2"}, {"经营信息表", "2010", "2"},
        {"经营信息表", "2010", "1"}};
    for (const auto& p : periods) {
        const DbResult h = c.exec(QStringLiteral("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, "
                                                 "date_year, date_season, create_time) VALUES ('u', '110', ?, '2007', ?, ?, 't')"),
                                  {QString::fromUtf8(p.sheet), QString::fromLatin1(p.year), QString::fromLatin1(p.season)});
        int i = 0;
        for (const char* v : values)
            for (int col = 3; col <= 5; ++col, ++i)
                c.exec(QStringLiteral("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)"),
                       {h.lastInsertId, 5 + i % 9, col, QString::fromLatin1(v)});
    }
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
                                  .split(QLatin1Char('\n'));
    Workbook wb;
    const int first = wb.addSheet(QStringLiteral("基本信息表"));
    wb.addSheet(QStringLiteral("资产负债表"));
    // The first line is the block header when it has commas, else the rows start at once.
    int row = kForcedRulesRow + 1;
    QString header = QStringLiteral("%1,1,%2,9").arg(kForcedRulesRow + 1).arg(kForcedRulesRow + 40);
    int start = 0;
    if (!lines.isEmpty() && lines[0].contains(QLatin1Char(','))) {
        header = lines[0];
        start = 1;
    }
    for (int block : {kForcedRulesRow, kAdvisoryRulesRow}) {
        wb.sheet(first).cellAt(block, 1).value = Value::text(header);
        row = block + 1;
        for (int i = start; i < lines.size() && row <= block + 40; ++i, ++row) {
            const QStringList cells = lines[i].split(QLatin1Char('\t'));
            for (int c = 0; c < cells.size() && c < 12; ++c)
                wb.sheet(first).cellAt(row, c + 1).value = Value::text(cells[c]);
        }
    }
    ValidateModel model(session());
    script::PlainText forcedBox, advisoryBox;
    script::ScriptEngine forcedEngine, advisoryEngine;
    forcedEngine.AddObject(QStringLiteral("textWrongMes"), &forcedBox);
    advisoryEngine.AddObject(QStringLiteral("textWrongMes"), &advisoryBox);
    for (const char* season : {"2", "1"}) {
        model.runForcedRules(QStringLiteral("2010"), QString::fromLatin1(season), QStringLiteral("110"), forcedBox,
                             forcedEngine, wb);
        model.runAdvisoryRules(QStringLiteral("2010"), QString::fromLatin1(season), QStringLiteral("110"), advisoryBox,
                               advisoryEngine, wb);
    }
    return 0;
}
