/*
 * Starts programs with posix_spawn and collects their output under a deadline. The constructor
 * builds argv and a merged environment, points stdout and stderr at close-on-exec pipes and stdin
 * at /dev/null, and places the child in a process group of its own. Finish polls both pipes and a
 * pidfd until the output ends and the child is reaped, or kills the group once the deadline
 * passes. Output is only drained by Finish; the destructor just kills and reaps. RunProcess is the
 * two steps in one call.
 */
#include "RunProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// Drops every inherited entry whose name a change names, then appends the changes that contain
// '='. For example, changes {"HOME=/x", "DISPLAY"} remove HOME and DISPLAY and add HOME=/x.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string& change : changes) {
            const std::string name = change.substr(0, change.find('='));
            // Requiring '=' right after the name keeps "PATH" from matching an entry such as
            // "PATHEXT=...".
            if (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') replaced = true;
        }
        if (!replaced) env.push_back(*entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos) env.push_back(change);
    return env;
}

// The exit status as ProcessResult tells it.
void Record(int status, ProcessResult* result) {
    result->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& workingDirectory)
    : m_program(program) {
    std::vector<std::string> env = ChildEnvironment(environment);
    // argv[0] is the program path. argv and envp point into strings that live until posix_spawn
    // returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // On any early return m_pid stays -1, so Started is false and Finish returns the default
    // result.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // addchdir_np is a glibc extension; the child changes folder before it runs the program.
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // A group of its own, so that a kill reaches whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends are closed, so reads see end of file once the child and everything
    // it started close theirs. Without this, Finish would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return;
    }
    m_pid = pid;
    m_out = outPipe[0];
    m_err = errPipe[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        Kill(SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_out, m_err})
        if (fd >= 0) close(fd);
}

void ChildProcess::Kill(int signal) {
    // A negative pid signals the whole group. Its group id is the child's pid, because the spawn
    // set the group to 0.
    if (m_pid > 0) kill(-m_pid, signal);
}

ProcessResult ChildProcess::Finish(double timeLimit) {
    ProcessResult result;
    if (m_pid <= 0) return result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeLimit));
    // The child's end is one more thing to wait on, beside its two pipes.
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {exited, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    bool reaped = false;
    int status = 0;
    // The loop goes on until both pipes reach end of file and the child is reaped, or until the
    // deadline.
    while (fds[0].fd >= 0 || fds[1].fd >= 0 || !reaped) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Without a pidfd (an old kernel) the end is looked for every 20 ms.
        const int wait = fds[2].fd < 0 && !reaped ? std::min<int>(20, static_cast<int>(left.count()))
                                                   : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
        if (poll(fds, 3, wait) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are included so a closed pipe is read too: the read returns 0
            // and the pipe is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        // Reaping does not end the loop while a pipe is open, because a descendant may still be
        // writing to it.
        if (!reaped && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            reaped = true;
            if (fds[2].fd >= 0) close(fds[2].fd);
            fds[2].fd = -1;
        }
    }
    // Reached at the deadline with the child unreaped or a pipe still open.
    if (!reaped || fds[0].fd >= 0 || fds[1].fd >= 0) {
        // Out of time: the child, or something it started that still holds
        // its output, hangs.
        result.timedOut = true;
        kill(-m_pid, SIGKILL);
        // SIGKILL has been sent, so this blocking wait returns once the child exits.
        if (!reaped) waitpid(m_pid, &status, 0);
        reaped = true;
        ADD_FAILURE() << m_program << " was still running after " << timeLimit << " s and was killed";
    }
    for (int i = 0; i < 3; ++i)
        if (fds[i].fd >= 0) close(fds[i].fd);
    // The members are reset so the destructor neither closes these descriptors again nor signals a
    // pid that has been reaped.
    m_out = m_err = -1;
    Record(status, &result);
    m_pid = -1;
    return result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& workingDirectory,
                         double timeLimit) {
    // The temporary is destroyed after Finish; with m_pid at -1 its destructor only skips work.
    return ChildProcess(program, arguments, environment, workingDirectory).Finish(timeLimit);
}
