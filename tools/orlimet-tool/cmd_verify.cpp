// orlimet-tool verify: the verification of a stored period without the program's
// windows, for checking many taxpayers from a script. The database password comes
// from the settings file beside the data file (or --settings), never the command line.
#include "Command.h"
#include "StoredPeriodArgs.h"

#include "data/Session.h"
#include "validation/StoredPeriodVerification.h"
#include "validation/VerificationController.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace orlimet::tool {

namespace {

const char* const kVerifyUsage =
    "verify DATAFILE --user NAME --taxpayer CODE --period YEAR-MONTHRANGE [--settings FILE] [--key-file FILE]";

int runVerify(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool verify: " << message << "\n";
        return 2;
    };
    StoredPeriodArgs a;
    QString error;
    if (!parseStoredPeriodArgs(args, {}, kVerifyUsage, &a, &error))
        return fail(error);
    const std::unique_ptr<Session> session = openStoredPeriodSession(a, &error);
    if (!session)
        return fail(error);
    try {
        const StoredPeriodVerification v = verifyStoredPeriod(*session, a.taxpayerCode, a.year, a.seasonCode);
        printRejected(err, v.rejected);
        err.flush();
        const QByteArray report = verificationReport(v.forcedText, v.advisoryText).toUtf8();
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // the CR LF line ends are already in the text
#endif
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stdout);
        std::fflush(stdout);
        return v.passed ? 0 : 1;
    } catch (const StoredPeriodError& e) {
        return fail(e.message());
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

const CommandRegistration verifyRegistration({"verify", kVerifyUsage, runVerify});

} // namespace

} // namespace orlimet::tool
