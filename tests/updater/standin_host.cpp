// Stand-in for the host program: records the arguments it got (<own path>.args)
// and then behaves as <own path>.mode says: "stay" keeps it running until the
// file <own path>.stop appears (two minutes at most); "end <ms>" ends it after
// that many milliseconds; no mode file means "end 2000". Every end is recorded
// as one line in <own path>.ends.

#include "standin_common.h"

#include <cstdlib>

int Run(const std::vector<std::string>& arguments) {
  const std::string self = arguments[0];
  standin::RecordStart(arguments);
  const std::string mode = standin::ReadText(self + ".mode");
  if (mode.rfind("stay", 0) == 0) {
    for (int waited = 0; waited < 120000 && !standin::Exists(self + ".stop"); waited += 50) standin::SleepMs(50);
  } else {
    standin::SleepMs(mode.rfind("end ", 0) == 0 ? std::atoi(mode.c_str() + 4) : 2000);
  }
  standin::AppendLine(self + ".ends", std::to_string(standin::NowMs()));
  return 0;
}
