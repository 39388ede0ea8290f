#include "StartArguments.h"

namespace orlimet {

StartArguments parseStartArguments(const QStringList& args)
{
    StartArguments a;
    const QString folderOption = QStringLiteral("--data-folder");
    for (int i = 0; i < args.size() && a.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--version")) {
            a.version = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a.help = true;
        } else if (arg == folderOption) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                a.error = QStringLiteral("--data-folder needs a folder");
            else
                a.dataFolder = args[++i];
        } else if (arg.startsWith(folderOption + QLatin1Char('='))) {
            a.dataFolder = arg.mid(folderOption.size() + 1);
            if (a.dataFolder.isEmpty())
                a.error = QStringLiteral("--data-folder needs a folder");
        } else {
            a.error = QStringLiteral("unknown argument '%1'").arg(arg);
        }
    }
    return a;
}

QString startUsage()
{
    return QStringLiteral("usage: orlimet [--data-folder DIR] [--version] [--help]\n"
                          "  --data-folder DIR  keep the data file, its backups and the settings in DIR\n");
}

} // namespace orlimet
