#pragma once
// Running a piece of work where its crash, endless loop or runaway memory cannot take the
// program down: the work's result comes back as bytes. What "isolated" means is the
// platform's business (IsolatedRunPosix.cpp, IsolatedRunInProcess.cpp); callers only see the outcome.
#include <QByteArray>
#include <QString>

#include <functional>

namespace orlimet::platform {

struct IsolationLimits {
    int seconds = 30;                        // the work is stopped after this long
    qint64 extraMemoryBytes = qint64(1) << 30; // beyond what the program holds when it starts
};

struct IsolatedResult {
    enum class Outcome { Finished, Failed, TimedOut, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    QByteArray output;  // Finished: what the work returned
    QString systemError; // NotStarted: the system's words
};


IsolatedResult runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits);

} // namespace orlimet::platform
