// A loop over [0, count) shared by worker threads.
#pragma once

#include <cstddef>
#include <functional>

// Calls body(worker, i) once for every i in [0, count), on up to jobs
// threads (the caller's among them, worker 0); worker numbers run from 0 to
// jobs - 1, so each may own scratch of its own. Runs on the caller alone when
// jobs <= 1 or no thread could start. Returns once every call returned.
void ParallelFor(int jobs, size_t count, const std::function<void(int, size_t)>& body);
