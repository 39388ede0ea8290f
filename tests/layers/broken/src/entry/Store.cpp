#include "print/Page.h"

#include <unistd.h>

void store(Connection& c, const char* path)
{
    c.run(QStringLiteral("SELECT a FROM t WHERE b = ?"), {1});
    ::unlink(path);
#ifdef Q_OS_WIN
    wipe(path);
#endif
}
