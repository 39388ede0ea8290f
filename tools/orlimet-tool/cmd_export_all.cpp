// orlimet-tool export-all: the delivery archive of every taxpayer of a user whose
// stored period passes, as orlimet-tool export makes one, into one folder.
#include "BatchCommand.h"
#include "Command.h"

namespace orlimet::tool {

namespace {

const char* const kExportAllUsage =
    "export-all DATAFILE --user NAME --period YEAR-MONTHRANGE --to FOLDER [--settings FILE] [--key-file FILE]";

const CommandRegistration exportAllRegistration(
    {"export-all", kExportAllUsage, [](const QStringList& args) { return runBatchCommand("export-all", kExportAllUsage, args, true); }});

} // namespace

} // namespace orlimet::tool
