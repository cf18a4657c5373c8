#pragma once

// Timing helpers of the benches that measure a job on a worker thread beside a
// plain way of doing the same: the process's processor time, the median and the
// spread of a set of figures, the GUI thread's longest stall while the job runs,
// and the runs of the two side by side.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <vector>

// Processor time of the whole process, all threads: unlike the clock on the
// wall it does not grow when other programs share the machine.
inline double benchCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct BenchStats {
  double median, min, max;
};
inline BenchStats benchStats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// The largest gap between the ticks of a 1 ms timer on the GUI thread from
// construction until longest() is read.
class BenchStallProbe {
 public:
  BenchStallProbe() {
    m_tick.setInterval(1);
    m_gap.start();
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
      m_longest = std::max(m_longest, m_gap.nsecsElapsed() / 1e6);
      m_gap.restart();
    });
    m_tick.start();
  }
  double longest() {
    m_tick.stop();
    return m_longest;
  }

 private:
  QTimer m_tick;
  QElapsedTimer m_gap;
  double m_longest = 0;
};

// Milliseconds (wall and processor) of each run of `job`, with the GUI thread's
// longest stall meanwhile, and of `plain` right after it.
struct BenchBeside {
  std::vector<double> job, jobCpu, stalls, plain, plainCpu;
};
template <class Job, class Plain>
BenchBeside benchBeside(int runs, Job job, Plain plain) {
  BenchBeside out;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer clock;
    BenchStallProbe stall;
    clock.start();
    double cpu = benchCpuMs();
    job();
    out.job.push_back(clock.nsecsElapsed() / 1e6);
    out.jobCpu.push_back(benchCpuMs() - cpu);
    out.stalls.push_back(stall.longest());
    clock.restart();
    cpu = benchCpuMs();
    plain();
    out.plain.push_back(clock.nsecsElapsed() / 1e6);
    out.plainCpu.push_back(benchCpuMs() - cpu);
  }
  return out;
}
