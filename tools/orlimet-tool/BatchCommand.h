#pragma once
// What verify-all and export-all share: the arguments, the data file opened and keyed
// once, one line per taxpayer as it is done, and the summary line.
#include <QStringList>

namespace orlimet::tool {

// exportFolder empty: verify only. Returns the exit code: 0 every stored period
// passed, 1 any failed or could not be verified, 2 an error (the message on stderr).
int runBatchCommand(const char* name, const char* usage, const QStringList& args, bool exporting);

} // namespace orlimet::tool
