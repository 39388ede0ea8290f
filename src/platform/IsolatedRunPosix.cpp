// The work runs in a forked child with a memory cap and a deadline; its bytes come back
// through a pipe. Only the child's own work runs between fork and _exit.
#include "IsolatedRun.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ORLIMET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLIMET_ASAN 1
#endif
#endif

namespace orlimet::platform {

namespace {

QString systemWords()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void capChildMemory(qint64 extra)
{
#ifndef ORLIMET_ASAN // AddressSanitizer's reserved shadow memory would exceed any cap
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extra);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
    }
#else
    Q_UNUSED(extra);
#endif
}

[[noreturn]] void runChild(int fd, const std::function<QByteArray()>& work, qint64 extraMemory)
{
    capChildMemory(extraMemory);
    const QByteArray bytes = work();
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            _exit(1);
        done += n > 0 ? n : 0;
    }
    _exit(0);
}

} // namespace

IsolatedResult runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits)
{
    IsolatedResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        result.systemError = systemWords();
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        result.systemError = systemWords();
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        runChild(fds[1], work, limits.extraMemoryBytes);
    }
    close(fds[1]);
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[65536];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, n);
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        result.outcome = IsolatedResult::Outcome::TimedOut;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.outcome = IsolatedResult::Outcome::Finished;
    else
        result.outcome = IsolatedResult::Outcome::Failed;
    return result;
}

} // namespace orlimet::platform

#endif
