/*
 * Runs a program through posix_spawn, with no shell, with standard output and errors sent to
 * /dev/null, and waits for it to finish. Success means a normal exit with status 0.
 */
#include "QuietProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The c_str pointers stay valid while arguments lives, which covers the spawn. The const_cast
    // only fits posix_spawn's argv type.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // posix_spawn takes argv[0] as a path and does not search PATH.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    int status = 0;
    // A process killed by a signal fails the WIFEXITED test, so it also counts as a failure.
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
