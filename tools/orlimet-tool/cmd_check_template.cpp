// orlimet-tool check-template: lists what is wrong with a template's control cells
// (previous-period mode, column map, input ranges, rule blocks).
#include "Command.h"

#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QTextStream>

namespace orlimet::tool {

namespace {

int runCheckTemplate(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: orlimet-tool check-template FILE\n";
        return 2;
    }
    Workbook wb;
    QString error;
    if (!readXlsx(args[0], wb, &error)) {
        err << "check-template: " << error << "\n";
        return 2;
    }
    const QStringList problems = checkTemplateControls(wb);
    if (problems.isEmpty()) {
        out << args[0] << ": 控制单元格没有问题\n";
        return 0;
    }
    for (const QString& p : problems)
        err << p << '\n';
    err << args[0] << ": " << problems.size() << " 个问题\n";
    return 1;
}

const CommandRegistration checkTemplateRegistration({"check-template", "check-template FILE", runCheckTemplate});

} // namespace

} // namespace orlimet::tool
