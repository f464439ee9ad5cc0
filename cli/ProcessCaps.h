// Caps on what the process may take, for a verb that runs on files nobody
// chose to open (the thumbnailer): memory, processor time, wall-clock time,
// and no core file. Only such a verb sets them; the libraries never touch
// the process's limits.
#pragma once

#include <cstdint>
#include <string>

struct ProcessCaps {
    std::uint64_t addressSpaceBytes = 0;  // 0: not capped
    unsigned processorSeconds = 0;        // 0: not capped
    unsigned wallSeconds = 0;             // 0: not capped
};

// Caps this process for the rest of its life: its address space
// (RLIMIT_AS: an allocation past it fails, and a failed allocation is a
// refusal), its processor time (RLIMIT_CPU, all threads together), its
// wall-clock time (an alarm, for a read that blocks), and its core file
// (RLIMIT_CORE 0: nothing is ever written beside the files it was given).
// A lower limit the process already has stays as it is. When a time cap is
// reached, the process writes timeLine to standard error and exits with
// status 1 at once. False with a reason when a limit cannot be set.
bool CapThisProcess(const ProcessCaps& caps, const std::string& timeLine, std::string* reason);

// From here on the time caps no longer end the process, so that a file
// being written is finished or its temporary file removed. The hard
// processor-time limit, a few seconds past the cap, still stands.
void HoldTimeCaps();

// True when this program was built with AddressSanitizer, whose shadow
// memory reserves terabytes of address space: no address-space cap can be
// set then.
bool BuiltWithAddressSanitizer();
