// Systems without fork run the work in the program itself: no crash isolation, no deadline.
#include "IsolatedRun.h"

#include <QtGlobal>

#if !defined(Q_OS_UNIX)

namespace orlimet::platform {

IsolatedResult runIsolated(const std::function<QByteArray()>& work, const IsolationLimits&)
{
    IsolatedResult result;
    result.output = work();
    result.outcome = IsolatedResult::Outcome::Finished;
    return result;
}

} // namespace orlimet::platform

#endif
