#include "WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

// Jobs sent ahead to each worker, so that it never waits for the next one
// while its last reply crosses the pipe.
const std::size_t kJobsAhead = 2;

// A reply's header: the job number and the length of the bytes that follow.
struct ReplyHeader {
    std::uint64_t job;
    std::uint64_t length;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// False at the end of the pipe or on an error.
bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The worker's whole life: job numbers in, replies out, until the caller
// closes the job pipe. _exit, never exit: the caller's buffered output and
// exit handlers belong to the caller, not to each of its copies.
[[noreturn]] void Serve(int jobs, int replies, const std::function<std::string(std::size_t)>& work) {
    for (;;) {
        std::uint64_t job = 0;
        if (!ReadAll(jobs, &job, sizeof job)) _exit(0);
        std::string bytes;
        try {
            bytes = work(static_cast<std::size_t>(job));
        } catch (...) {
            _exit(70);
        }
        const ReplyHeader header{job, bytes.size()};
        if (!WriteAll(replies, &header, sizeof header) || !WriteAll(replies, bytes.data(), bytes.size())) _exit(1);
    }
}

std::string Ending(int status) {
    char text[96];
    if (WIFSIGNALED(status)) {
        const char* name = strsignal(WTERMSIG(status));
        std::snprintf(text, sizeof text, "its checking process was killed by signal %d (%s)", WTERMSIG(status),
                      name ? name : "unknown");
    } else if (WIFEXITED(status)) {
        std::snprintf(text, sizeof text, "its checking process ended early with status %d", WEXITSTATUS(status));
    } else {
        std::snprintf(text, sizeof text, "its checking process ended early");
    }
    return text;
}

struct Worker {
    pid_t pid = -1;
    int jobs = -1;     // write end: job numbers to the worker
    int replies = -1;  // read end: replies from it
    std::deque<std::size_t> sent;  // in the order the worker takes them
    std::string received;          // bytes of replies not yet whole
};

class Pool {
public:
    Pool(std::size_t count, const std::function<std::string(std::size_t)>& work,
         const std::function<void(std::size_t, const WorkerReply&)>& done)
        : m_count(count), m_work(work), m_done(done) {}
    ~Pool() { StopAll(); }

    bool Run(int workerCount, std::string* reason);

private:
    bool Start(std::string* reason);
    void Dispatch();
    // Reads what worker sent; false when it has ended.
    bool Receive(Worker& worker);
    void Bury(std::size_t index);
    void Deliver();
    void StopAll();
    bool WorkLeft() const { return !m_retry.empty() || m_next < m_count; }

    std::size_t m_count;
    const std::function<std::string(std::size_t)>& m_work;
    const std::function<void(std::size_t, const WorkerReply&)>& m_done;
    std::vector<Worker> m_workers;
    std::deque<std::size_t> m_retry;  // jobs a dead worker had not started
    std::size_t m_next = 0;           // the first job never sent
    std::map<std::size_t, WorkerReply> m_ready;
    std::size_t m_delivered = 0;
};

bool Pool::Start(std::string* reason) {
    int toWorker[2], fromWorker[2];
    if (pipe2(toWorker, O_CLOEXEC) != 0) {
        *reason = std::string("cannot start a worker process (") + std::strerror(errno) + ")";
        return false;
    }
    if (pipe2(fromWorker, O_CLOEXEC) != 0) {
        *reason = std::string("cannot start a worker process (") + std::strerror(errno) + ")";
        close(toWorker[0]);
        close(toWorker[1]);
        return false;
    }
    // Whatever the caller has buffered must not be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        *reason = std::string("cannot start a worker process (") + std::strerror(errno) + ")";
        for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // A worker holding another's pipe ends would keep it from ever
        // seeing the end of its jobs, and the caller from seeing it die.
        for (const Worker& other : m_workers) {
            if (other.jobs >= 0) close(other.jobs);
            if (other.replies >= 0) close(other.replies);
        }
        close(toWorker[1]);
        close(fromWorker[0]);
        Serve(toWorker[0], fromWorker[1], m_work);
    }
    close(toWorker[0]);
    close(fromWorker[1]);
    Worker worker;
    worker.pid = pid;
    worker.jobs = toWorker[1];
    worker.replies = fromWorker[0];
    m_workers.push_back(std::move(worker));
    return true;
}

void Pool::Dispatch() {
    for (Worker& worker : m_workers) {
        while (worker.sent.size() < kJobsAhead && WorkLeft()) {
            std::size_t job;
            if (!m_retry.empty()) {
                job = m_retry.front();
                m_retry.pop_front();
            } else {
                job = m_next++;
            }
            const std::uint64_t number = job;
            // A worker that has died cannot take it; its end shows on its
            // reply pipe, and the job goes to another worker then.
            worker.sent.push_back(job);
            if (!WriteAll(worker.jobs, &number, sizeof number)) break;
        }
    }
}

bool Pool::Receive(Worker& worker) {
    char chunk[65536];
    ssize_t got;
    do {
        got = read(worker.replies, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    worker.received.append(chunk, static_cast<std::size_t>(got));
    std::size_t used = 0;
    for (;;) {
        ReplyHeader header;
        if (worker.received.size() - used < sizeof header) break;
        std::memcpy(&header, worker.received.data() + used, sizeof header);
        if (worker.received.size() - used - sizeof header < header.length) break;
        // Workers take their jobs in order, so the reply is the oldest job's.
        if (worker.sent.empty() || worker.sent.front() != header.job) return false;
        WorkerReply reply;
        reply.finished = true;
        reply.bytes = worker.received.substr(used + sizeof header, static_cast<std::size_t>(header.length));
        m_ready[worker.sent.front()] = std::move(reply);
        worker.sent.pop_front();
        used += sizeof header + static_cast<std::size_t>(header.length);
    }
    worker.received.erase(0, used);
    return true;
}

void Pool::Bury(std::size_t index) {
    Worker& worker = m_workers[index];
    close(worker.jobs);
    close(worker.replies);
    kill(worker.pid, SIGKILL);  // in case it only broke its pipe
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!worker.sent.empty()) {
        WorkerReply reply;
        reply.failure = Ending(status);
        m_ready[worker.sent.front()] = std::move(reply);
        worker.sent.pop_front();
        m_retry.insert(m_retry.begin(), worker.sent.begin(), worker.sent.end());
    }
    m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(index));
}

void Pool::Deliver() {
    for (auto it = m_ready.find(m_delivered); it != m_ready.end(); it = m_ready.find(m_delivered)) {
        m_done(m_delivered, it->second);
        m_ready.erase(it);
        ++m_delivered;
    }
}

void Pool::StopAll() {
    for (Worker& worker : m_workers) close(worker.jobs);
    for (Worker& worker : m_workers) {
        int status;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        close(worker.replies);
    }
    m_workers.clear();
}

bool Pool::Run(int workerCount, std::string* reason) {
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(workerCount, 1)), m_count);
    for (std::size_t i = 0; i < wanted; ++i)
        if (!Start(reason)) break;
    if (m_count > 0 && m_workers.empty()) return false;

    while (m_delivered < m_count) {
        Dispatch();
        std::vector<pollfd> watched;
        for (const Worker& worker : m_workers) watched.push_back({worker.replies, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            *reason = std::string("cannot wait for the worker processes (") + std::strerror(errno) + ")";
            return false;
        }
        // From the last, so that burying a worker moves none still to visit.
        for (std::size_t i = watched.size(); i-- > 0;)
            if (watched[i].revents != 0 && !Receive(m_workers[i])) Bury(i);
        Deliver();
        if (m_delivered < m_count && m_workers.empty() && !Start(reason)) return false;
        // A dead worker's place is taken while there is work for it.
        while (m_workers.size() < wanted && WorkLeft() && Start(reason)) {
        }
    }
    return true;
}

}  // namespace

bool RunInWorkers(std::size_t count, int workerCount, const std::function<std::string(std::size_t)>& work,
                  const std::function<void(std::size_t, const WorkerReply&)>& done, std::string* reason) {
    // A job sent to a worker that has just died must fail that write, not
    // end the caller.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    bool ran;
    {
        Pool pool(count, work, done);
        ran = pool.Run(workerCount, reason);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return ran;
}

int AvailableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
