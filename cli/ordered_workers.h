// Jobs run on worker threads and come back in the order they were handed
// in.  The caller owns a ring of slots; each slot holds one job's input and
// its result, so nothing is allocated per job.  The calling thread fills
// slots and writes results; while it waits for a result, it runs jobs that
// no worker has started, so with 0 workers everything runs on the caller.
//
//   OrderedWorkers<Slot> pool(slots, workers);   // Slot::work() computes the result
//   while (more input) {
//     if (pool.full()) { write(pool.wait_oldest()); pool.release_oldest(); }
//     fill(pool.free_slot());
//     pool.submit();
//   }
//   while (!pool.empty()) { write(pool.wait_oldest()); pool.release_oldest(); }
//
// which run_in_order below does.  The threads start with the second job, so
// a small input starts none.  A job that throws (std::bad_alloc) hands its
// exception to the thread that waits for it; the signals that stop the
// program are blocked in the workers, so that they reach the thread that
// reads and writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "interruption.h"

namespace quorvex {

template <class Slot>
class OrderedWorkers {
 public:
  OrderedWorkers(std::span<Slot> slots, unsigned workers)
      : slots_(slots), done_(slots.size(), false), workers_(workers) {}
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  ~OrderedWorkers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  bool full() const { return submitted_ - released_ == slots_.size(); }
  bool empty() const { return submitted_ == released_; }

  // The slot to fill next; only while !full().
  Slot& free_slot() { return slots_[submitted_ % slots_.size()]; }

  // Hands the slot that free_slot() gave to the workers.
  void submit() {
    {
      std::lock_guard lock(mutex_);
      ++submitted_;
    }
    work_ready_.notify_one();
    if (submitted_ == 2) start_threads();
  }

  // The oldest submitted slot, its work done; only while !empty().  While
  // it waits, the calling thread does the jobs that no worker has taken.
  // Throws what a job threw.
  Slot& wait_oldest() {
    std::unique_lock lock(mutex_);
    const std::size_t oldest = released_ % slots_.size();
    while (!done_[oldest] && !failure_) {
      if (picked_ == submitted_) {
        job_done_.wait(lock);
        continue;
      }
      const std::size_t index = picked_++ % slots_.size();
      lock.unlock();
      run_job(index);
      lock.lock();
      done_[index] = true;
    }
    if (failure_) std::rethrow_exception(failure_);
    return slots_[oldest];
  }

  // Frees the slot that wait_oldest() gave.
  void release_oldest() {
    std::lock_guard lock(mutex_);
    done_[released_ % slots_.size()] = false;
    ++released_;
  }

 private:
  void start_threads() {
    const InterruptionsBlocked blocked;  // the new threads inherit the mask
    try {
      threads_.reserve(workers_);
      while (threads_.size() < workers_) threads_.emplace_back([this] { run_worker(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the calling thread does the rest.
    } catch (const std::bad_alloc&) {
      // The same when there is no memory for a thread's stack or state.
    }
  }

  // Runs a job; what it throws is kept for wait_oldest, so that a thread
  // never ends the program.
  void run_job(std::size_t index) {
    try {
      slots_[index].work();
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  void run_worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return stop_ || picked_ < submitted_; });
      if (stop_) return;
      const std::size_t index = picked_++ % slots_.size();
      lock.unlock();
      run_job(index);
      lock.lock();
      done_[index] = true;
      job_done_.notify_all();
    }
  }

  std::span<Slot> slots_;
  std::vector<bool> done_;  // per slot, under mutex_
  unsigned workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_, job_done_;
  bool stop_ = false;
  std::exception_ptr failure_;  // the first job that threw, under mutex_
  // Jobs handed in, started and given back so far; a job's slot is its
  // number modulo the ring's size.
  std::uint64_t submitted_ = 0, picked_ = 0, released_ = 0;
};

// Slots enough to keep `workers` and the calling thread busy.
constexpr std::size_t slot_count(unsigned workers) { return 2 * (std::size_t{workers} + 1); }

// What a fill of a slot found.
enum class Filled {
  More,     // the slot is full and more input may follow
  Stalled,  // the input has nothing ready now: write what is done before reading on
  End,      // the input is over (or could not be read on)
};

// Runs jobs in `slots` until the input ends: `fill(slot)` puts the next
// input into a free slot and sets its `count` (0: none); `write(slot)`
// writes a finished one, in input order, and says whether it could.  When
// the input stalls, the slot goes in as it is and every job handed in is
// written before the next read, so that a reader at the other end of the
// output gets its answer while the input waits (a co-process).  False as
// soon as a write fails.
template <class Slot, class Fill, class Write>
bool run_in_order(std::span<Slot> slots, unsigned workers, Fill fill, Write write) {
  OrderedWorkers<Slot> pool(slots, workers);
  const auto write_oldest = [&] {
    const bool written = write(pool.wait_oldest());
    pool.release_oldest();
    return written;
  };
  for (;;) {
    if (pool.full() && !write_oldest()) return false;
    Slot& slot = pool.free_slot();
    const Filled filled = fill(slot);
    if (slot.count > 0) pool.submit();
    if (filled == Filled::End) break;
    if (filled == Filled::Stalled)
      while (!pool.empty())
        if (!write_oldest()) return false;
  }
  while (!pool.empty())
    if (!write_oldest()) return false;
  return true;
}

}  // namespace quorvex
