// orlimet-tool verify-all: the stored period of every taxpayer of a user verified
// as orlimet-tool verify verifies one, with one data file opened once.
#include "BatchCommand.h"
#include "Command.h"

namespace orlimet::tool {

namespace {

const char* const kVerifyAllUsage = "verify-all DATAFILE --user NAME --period YEAR-MONTHRANGE [--csv] [--settings FILE] [--key-file FILE]";

const CommandRegistration verifyAllRegistration(
    {"verify-all", kVerifyAllUsage, [](const QStringList& args) { return runBatchCommand("verify-all", kVerifyAllUsage, args, false); }});

} // namespace

} // namespace orlimet::tool
