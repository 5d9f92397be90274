#include "generator/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The CPUs the calling thread may run on (taskset, cgroup cpusets), read
// anew each time; the hardware count when the mask cannot be read.
int AffinityThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

std::atomic<int> g_threads{0};  // 0: not set, use the affinity count

// One ParallelFor call. It lives on the caller's stack; the caller returns
// only when every chunk is done and no worker holds the job any more.
struct Job {
  const std::function<void(int32_t, int32_t)>* body = nullptr;
  int32_t count = 0;
  int chunks = 0;
  std::atomic<int> next_chunk{0};
  int remaining = 0;    // chunks not finished (guarded by the pool mutex)
  int workers = 0;      // workers inside the job (guarded)
  int max_workers = 0;  // threads - 1: the caller works too
  uint64_t generation = 0;
};

// Worker threads that sleep between jobs; started on first use, as many as
// the largest thread count asked for so far, and joined at exit.
class WorkerPool {
 public:
  static WorkerPool& Instance() {
    static WorkerPool pool;
    return pool;
  }

  void Run(int32_t count, int threads, int chunks, const std::function<void(int32_t, int32_t)>& body) {
    std::lock_guard run_lock(run_mutex_);
    Job job;
    job.body = &body;
    job.count = count;
    job.chunks = chunks;
    job.remaining = chunks;
    job.max_workers = threads - 1;
    {
      std::lock_guard lock(mutex_);
      while (static_cast<int>(workers_.size()) < threads - 1) {
        workers_.emplace_back([this] { Loop(); });
      }
      job.generation = ++generation_;
      job_ = &job;
    }
    wake_.notify_all();
    Work(job);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return job.remaining == 0 && job.workers == 0; });
    job_ = nullptr;
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }

 private:
  void Loop() {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] {
        return stop_ || (job_ && job_->generation != seen && job_->workers < job_->max_workers);
      });
      if (stop_) return;
      Job* job = job_;
      seen = job->generation;
      ++job->workers;
      lock.unlock();
      Work(*job);
      lock.lock();
      if (--job->workers == 0) done_.notify_all();
    }
  }

  // Takes chunks of the job until none is left.
  void Work(Job& job) {
    for (;;) {
      const int chunk = job.next_chunk.fetch_add(1);
      if (chunk >= job.chunks) return;
      const auto begin = static_cast<int32_t>(int64_t{job.count} * chunk / job.chunks);
      const auto end = static_cast<int32_t>(int64_t{job.count} * (chunk + 1) / job.chunks);
      if (end > begin) (*job.body)(begin, end);
      std::lock_guard lock(mutex_);
      if (--job.remaining == 0) done_.notify_all();
    }
  }

  std::mutex run_mutex_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  Job* job_ = nullptr;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

thread_local bool t_inside_parallel = false;

}  // namespace

void SetGeneratorThreads(int count) { g_threads.store(count > 0 ? count : 0); }

int GeneratorThreads() {
  const int n = g_threads.load();
  return n > 0 ? n : AffinityThreads();
}

void ParallelFor(int32_t count, const std::function<void(int32_t, int32_t)>& body) {
  if (count <= 0) return;
  const int threads = std::min<int>(GeneratorThreads(), count);
  if (threads <= 1 || t_inside_parallel) {
    body(0, count);
    return;
  }
  // A few chunks per thread even out ranges of unequal cost.
  const int chunks = std::min<int32_t>(count, threads * 4);
  const std::function<void(int32_t, int32_t)> guarded = [&body](int32_t b, int32_t e) {
    const bool outer = t_inside_parallel;
    t_inside_parallel = true;
    body(b, e);
    t_inside_parallel = outer;
  };
  WorkerPool::Instance().Run(count, threads, chunks, guarded);
}
