#pragma once
// The captions of the two print commands, shared by the buttons that run them and the
// printer that names its dialogs after them.
#include <QString>

namespace orlimet {

struct PrintCaptions {
    static QString print() { return QStringLiteral("打印"); }
    static QString pdf() { return QStringLiteral("导出PDF"); }
};

} // namespace orlimet
