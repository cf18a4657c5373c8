#pragma once

// The benches run at their full sizes by hand (release build). The test suite
// runs each once at a tiny size with KAVORI_BENCH_SMOKE set, so a bench that no
// longer gets through its steps fails the suite instead of rotting unseen; no
// figure is checked in that run.

#include <QtGlobal>

inline bool benchSmokeRun() { return qEnvironmentVariableIsSet("KAVORI_BENCH_SMOKE"); }

// `full` normally, `smoke` in the suite's run.
inline int benchSize(int full, int smoke) { return benchSmokeRun() ? smoke : full; }

// The number of timed runs: `full` normally, `smoke` in the suite's run, or
// KAVORI_BENCH_RUNS when set (a profile wants hundreds of runs of one step).
inline int benchRuns(int full, int smoke) {
  bool ok = false;
  const int runs = qEnvironmentVariableIntValue("KAVORI_BENCH_RUNS", &ok);
  return ok && runs > 0 ? runs : benchSize(full, smoke);
}

// A list bench's number of records: KAVORI_BENCH_RECORDS when set (a full round
// runs each list at 10 000, 100 000 and 1 000 000), else `full`; `smoke` in the
// suite's run.
inline int benchRecords(int full, int smoke) {
  if (benchSmokeRun()) return smoke;
  bool ok = false;
  const int records = qEnvironmentVariableIntValue("KAVORI_BENCH_RECORDS", &ok);
  return ok && records > 0 ? records : full;
}
