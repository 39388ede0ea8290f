// Any text as a statement of the script engine: parse and run it against the message
// box object the rule statements write to. Whatever it is, it must end in a result or
// an error, never a crash, a hang or undefined behaviour.
#include "validation/script/ScriptEngine.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    orlimet::script::ScriptEngine engine;
    orlimet::script::PlainText box;
    engine.AddObject(QStringLiteral("textWrongMes"), &box);
    QString error;
    engine.ExecuteStatement(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    return 0;
}
