// orlimet-tool: command-line helpers for template authors and developers.
#include "Command.h"
#include "app/ProgramVersion.h"

#include <QCoreApplication>
#include <QTextStream>

namespace orlimet::tool {
std::vector<Command>& commands()
{
    static std::vector<Command> all;
    return all;
}
} // namespace orlimet::tool

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace orlimet::tool;
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        QTextStream(stdout) << orlimet::versionLine(QStringLiteral("orlimet-tool")) << "\n";
        return 0;
    }
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        for (const auto& c : commands())
            if (name == QLatin1String(c.name))
                return c.run(args);
        err << "orlimet-tool: unknown command '" << name << "'\n";
    }
    err << "usage:\n";
    for (const auto& c : commands())
        err << "  orlimet-tool " << c.usage << "\n";
    return 2;
}
