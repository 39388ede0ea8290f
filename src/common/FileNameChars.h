#pragma once
// The characters no file name may hold on the systems the files travel to (Windows
// forbids these; control characters break every shell and archive tool).
#include <QChar>
#include <QStringView>

namespace orlimet {

inline bool isForbiddenInFileName(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace orlimet
