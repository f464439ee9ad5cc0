// Runs a program and collects what it wrote: the command-line tests drive
// `anvara` as users and scripts do, and every program a test starts goes
// through here.
//
// Every child has a time limit. One still running when its limit runs out is
// killed, with everything it started (it leads a process group of its own),
// and the running test fails naming it: a hang fails its test instead of
// stalling the suite. A child reads nothing: its standard input is /dev/null.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Long enough for the slowest child the suites run (a large picture under
// the sanitizers), short enough that a hang costs a minute, not the suite.
constexpr double kProcessTimeLimit = 60;

struct ProcessResult {
    int status = -1;        // the exit status, or -1 when it did not exit normally
    int signal = 0;         // the signal that ended it; 0 when it exited
    bool timedOut = false;  // killed at its time limit (the test has failed)
    std::string out;
    std::string err;
};

// A program started and not yet waited for, for a test that must act while
// it runs (kill it at some moment, say). Environment entries "NAME=value" are
// added, and "NAME" alone (no '=') removes a variable. A non-empty
// workingDirectory is where the program starts. Its output is read by Finish:
// a child that writes more than a pipe holds waits until then.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 const std::string& workingDirectory = std::string());
    // Kills and reaps a child that was never finished.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started (Finish then gives status -1).
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Sends signal to the child and everything it started; nothing once it
    // has been reaped.
    void Kill(int signal);
    // Waits until the child ends, at most timeLimit seconds from now; past
    // that it is killed and the running test fails.
    ProcessResult Finish(double timeLimit = kProcessTimeLimit);

private:
    std::string m_program;
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// Starts program and finishes it: ChildProcess(...).Finish(timeLimit).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         const std::string& workingDirectory = std::string(), double timeLimit = kProcessTimeLimit);
