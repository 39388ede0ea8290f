#pragma once
// A small VBScript interpreter: enough of the language for the statements the rule
// compiler generates, with VBScript's meaning.
//
// Statements: block If ... Then / ElseIf / Else / End If, single-line If ... Then ...
// [Else ...], and assignment to an object property (obj.Prop = expr); statements are
// separated by line ends or ':'. Expressions, loosest first: Or, And, Not, the
// comparisons = <> < > <= >= (one level, from the left), &, + -, * /, unary - and +,
// then literals (numbers such as 12, 0.5, .5, 1E+15, 1.5E-05; strings with doubled
// quotes), the constants vbCrlf vbCr vbLf True False Empty, object properties and
// parentheses. Keywords and names ignore letter case. Arithmetic and comparison are
// in double precision with exact equality; a comparison gives True (-1) or False (0);
// a condition is true when its value is not zero.
#include "ScriptObject.h"

#include <QString>

#include <map>

namespace orlimet::script {

class ScriptEngine {
public:
    // Exposes an object to every later statement under a name (letter case ignored).
    // The engine does not own it; a later call with the same name replaces it.
    void AddObject(const QString& name, ScriptObject* object);

    // Parses the whole statement, then runs it. false, with *error saying what could
    // not be read or run, when it cannot; a statement that fails to parse runs nothing.
    bool ExecuteStatement(const QString& statement, QString* error = nullptr);

private:
    std::map<QString, ScriptObject*> objects_; // by lower-case name
};

} // namespace orlimet::script
