// A pool of forked worker processes for work that cannot share one process:
// the engine keeps its material and texture lists and its texture folder in
// globals, so two loads at once need two processes. Each worker is a fork of
// the caller and runs the work function on the job numbers it is sent; the
// bytes it returns come back through a pipe, and the caller receives them in
// job order, whatever order the workers finish in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct WorkerReply {
    bool finished = false;  // the work function returned, with its bytes
    std::string bytes;
    std::string failure;    // otherwise: how the worker ended ("killed by signal 11")
};

// Runs work(0) ... work(count - 1) in up to workerCount forked processes
// (never more than count) and calls done(i, reply) in the caller's process
// for i = 0, 1, 2, ... in order, each as soon as it and every job before it
// have come back. work runs only in the workers; it must not throw (a worker
// whose work throws ends, and its job is reported as failed). A worker that
// dies fails its current job only: the jobs it had not started go to another
// worker, and a new worker takes its place.
//
// False with a one-line reason when no worker could be started at all (no
// pipes or processes left); done has then been called for no job or only
// for some, in order.
bool RunInWorkers(std::size_t count, int workerCount, const std::function<std::string(std::size_t)>& work,
                  const std::function<void(std::size_t, const WorkerReply&)>& done, std::string* reason);

// The number of processors this process may run on (at least 1).
int AvailableProcessors();
