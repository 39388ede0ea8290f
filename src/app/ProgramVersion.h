#pragma once
// The program's version as the command lines and the 关于 box show it.
#include <QString>

namespace orlimet {

class Session;

// "orlimet 0.1" for program "orlimet".
QString versionLine(const QString& program);
// The version and the folders in use: where the figures are kept is what a person
// needs to know for a copy or a move.
QString aboutText(const Session& session);

} // namespace orlimet
