// The worker pool: replies in job order whatever order the workers finish
// in, large replies whole, and a dying worker failing its own job only.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/WorkerPool.h"

namespace {

// Order holds job indices in the order the callback received them. Replies runs parallel to it, so
// replies[i] belongs to order[i].
struct Delivered {
    std::vector<std::size_t> order;
    std::vector<WorkerReply> replies;
};

// A false result from RunInWorkers is recorded as a non-fatal failure with its reason, and
// whatever was delivered is still returned.
Delivered RunJobs(std::size_t count, int workers, const std::function<std::string(std::size_t)>& work) {
    Delivered delivered;
    std::string reason;
    const bool ran = RunInWorkers(
        count, workers, work,
        [&](std::size_t index, const WorkerReply& reply) {
            delivered.order.push_back(index);
            delivered.replies.push_back(reply);
        },
        &reason);
    EXPECT_TRUE(ran) << reason;
    return delivered;
}

// Builds 0 to count - 1: the delivery order every test expects.
std::vector<std::size_t> Upto(std::size_t count) {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < count; ++i) all.push_back(i);
    return all;
}

TEST(WorkerPool, RepliesComeInJobOrder) {
    // Early jobs take longest, so later ones finish first on other workers;
    // job 7's reply is larger than a pipe holds.
    const Delivered delivered = RunJobs(24, 3, [](std::size_t job) {
        // Job 0 sleeps 7.2 ms and job 23 only 0.3 ms. Later jobs therefore finish before earlier
        // ones on other workers, and the pool must hold their replies back.
        usleep(static_cast<useconds_t>((24 - job) * 300));
        return job == 7 ? std::string(1 << 20, 'x') : "job " + std::to_string(job) + " in " +
                                                        std::to_string(getpid());
    });
    ASSERT_EQ(delivered.order, Upto(24));
    std::vector<std::string> processes;
    for (std::size_t i = 0; i < 24; ++i) {
        ASSERT_TRUE(delivered.replies[i].finished);
        if (i == 7) {
            EXPECT_EQ(delivered.replies[i].bytes, std::string(1 << 20, 'x'));
            continue;
        }
        const std::string& bytes = delivered.replies[i].bytes;
        EXPECT_EQ(bytes.substr(0, bytes.find(" in ")), "job " + std::to_string(i));
        // The text after " in " is the worker's process id, used to count distinct workers.
        const std::string process = bytes.substr(bytes.find(" in ") + 4);
        EXPECT_NE(process, std::to_string(getpid()));  // never in the caller
        if (std::find(processes.begin(), processes.end(), process) == processes.end()) processes.push_back(process);
    }
    // With 3 workers and staggered jobs, at least two distinct processes must have served replies,
    // and never more than the three workers.
    EXPECT_GE(processes.size(), 2u);
    EXPECT_LE(processes.size(), 3u);
}

TEST(WorkerPool, ADyingWorkerFailsItsOwnJobOnly) {
    const Delivered delivered = RunJobs(12, 2, [](std::size_t job) -> std::string {
        // Job 4 kills its own worker and job 9 throws out of the work function. Both must fail
        // alone, while the jobs after them still finish.
        if (job == 4) raise(SIGKILL);
        if (job == 9) throw std::runtime_error("no");
        return std::to_string(job);
    });
    ASSERT_EQ(delivered.order, Upto(12));
    for (std::size_t i = 0; i < 12; ++i) {
        const WorkerReply& reply = delivered.replies[i];
        if (i == 4) {
            EXPECT_FALSE(reply.finished);
            EXPECT_EQ(reply.failure, "its checking process was killed by signal 9 (Killed)");
        } else if (i == 9) {
            EXPECT_FALSE(reply.finished);
            // An exception escaping the work function shows up as the worker ending with status
            // 70, not as a signal.
            EXPECT_EQ(reply.failure, "its checking process ended early with status 70");
        } else {
            EXPECT_TRUE(reply.finished) << i;
            EXPECT_EQ(reply.bytes, std::to_string(i));
        }
    }
}

TEST(WorkerPool, NoJobsNoWorkers) {
    // With zero jobs the callback is never called, yet RunInWorkers must still report success.
    const Delivered none = RunJobs(0, 4, [](std::size_t) { return std::string(); });
    EXPECT_TRUE(none.order.empty());
}

// The default worker count is the processors this process may run on (as
// `taskset` limits them), not the machine's.
TEST(WorkerPool, AvailableProcessorsFollowTheAffinityMask) {
    cpu_set_t saved;
    // The mask is saved so it can be restored at the end and later tests are not confined.
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) allowed.push_back(cpu);
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(AvailableProcessors(), static_cast<int>(allowed.size()));
    // The mask is narrowed to the first one, then the first two, allowed processors. The loop
    // stops when fewer are allowed.
    for (std::size_t take : {std::size_t(1), std::size_t(2)}) {
        if (take > allowed.size()) break;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < take; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(AvailableProcessors(), static_cast<int>(take));
    }
    // Restoring the saved mask keeps later tests in this process from running on a reduced set of
    // processors.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

}  // namespace
