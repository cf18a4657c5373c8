// Stand-in for an installer: records the arguments it got (<own path>.args),
// writes a line into the log file that "/LOG=" names, as an installer does,
// and exits with the code in <own path>.exitcode (0 when that file is absent).

#include "standin_common.h"

#include <cstdlib>

int Run(const std::vector<std::string>& arguments) {
  standin::RecordStart(arguments);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].rfind("/LOG=", 0) == 0) standin::AppendLine(arguments[i].substr(5), "stand-in installer ran");
  }
  const std::string code = standin::ReadText(arguments[0] + ".exitcode");
  return code.empty() ? 0 : static_cast<int>(std::strtoul(code.c_str(), nullptr, 10));
}
