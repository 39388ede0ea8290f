#pragma once
// A cell's value: what a constant holds or what a formula computed.
#include <QString>

namespace orlimet {

enum class ErrorValue { Null, Div0, Value, Ref, Name, Num, NA };

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A".
QString errorValueText(ErrorValue e);
// The inverse; false when the text is no error literal.
bool errorValueFromText(const QString& text, ErrorValue* out);

class Value {
public:
    enum class Type { Empty, Number, Text, Boolean, Error };

    Value() = default;
    static Value number(double d) { Value v; v.type_ = Type::Number; v.number_ = d; return v; }
    static Value text(const QString& s) { Value v; v.type_ = Type::Text; v.text_ = s; return v; }
    static Value boolean(bool b) { Value v; v.type_ = Type::Boolean; v.number_ = b ? 1 : 0; return v; }
    static Value error(ErrorValue e) { Value v; v.type_ = Type::Error; v.error_ = e; return v; }

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isText() const { return type_ == Type::Text; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isError() const { return type_ == Type::Error; }

    double asNumber() const { return number_; }       // Number and Boolean (0/1)
    bool asBoolean() const { return number_ != 0; }
    const QString& asText() const { return text_; }
    ErrorValue asError() const { return error_; }

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Type type_ = Type::Empty;
    double number_ = 0;
    QString text_;
    ErrorValue error_ = ErrorValue::Value;
};

// The general number-to-text form wherever a number becomes text (stored cells,
// sums, rule conditions and messages): at most 15 significant digits, no grouping,
// no trailing zeros, exponent form from 1E+15 up and below 1E-04:
// 1234.5, -0.001, 0.3, 1E+20, 1.23456789012346E+17, 1E-05.
QString numberToText(double d);

} // namespace orlimet
