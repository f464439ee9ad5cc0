// Another program on the same settings: a forked child whose store reads
// the registry file afresh. Limits and dropped privileges set in the child
// stay there.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Registry.h"
#include "tests/support/ChildWait.h"

// Runs body in a forked child with a store of its own on the same file.
// Returns 0 when body returned true, 1 when it returned false, and 100 when
// the child died, or was still running after 30 seconds (then it is killed
// and the test fails saying so).
template <typename Body>
int InChild(Body body) {
    const double limit = 30;
    const pid_t child = fork();
    if (child == 0) {
        alarm(ChildAlarm(limit));
        platform::SetRegistryFile(platform::RegistryFile());
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (!WaitForChild(child, limit, "a program on the same settings", &status)) return 100;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Makes this process obey file permissions even as root, by dropping the
// capabilities that override them from its effective set. For a child
// only: the parent must keep them to clean up. False when the system
// refuses.
inline bool ObeyFilePermissions() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    return syscall(SYS_capset, &header, data) == 0;
}
