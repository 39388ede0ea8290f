// orlimet-tool verify-all: the stored period of every taxpayer of a user verified
// as orlimet-tool verify verifies one, with one data file opened once.
#include "BatchCommand.h"
#include "Command.h"

namespace orlimet::tool {

namespace {

const char* const kUsage = "verify-all DATAFILE --user NAME --period YEAR-MONTHRANGE [--csv] [--settings FILE]";

const CommandRegistration registration(
    {"verify-all", kUsage, [](const QStringList& args) { return runBatchCommand("verify-all", kUsage, args, false); }});

} // namespace

} // namespace orlimet::tool
