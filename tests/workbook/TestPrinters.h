#pragma once
// Readable failure output for the model's types.
#include "workbook/Value.h"

#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orlimet {
inline void PrintTo(const Value& v, std::ostream* os)
{
    switch (v.type()) {
    case Value::Type::Empty: *os << "(empty)"; break;
    case Value::Type::Number: *os << "number " << numberToText(v.asNumber()).toStdString(); break;
    case Value::Type::Text: *os << "text \"" << v.asText().toStdString() << '"'; break;
    case Value::Type::Boolean: *os << (v.asBoolean() ? "TRUE" : "FALSE"); break;
    case Value::Type::Error: *os << errorValueText(v.asError()).toStdString(); break;
    }
}
} // namespace orlimet
