// The raw job on the Linux print service: the job is created on the queue,
// given one document in the raw format and finished.

#include "printing/raw_print_job.h"

#include <cups/cups.h>

namespace raw_print {

bool sendRawJob(const std::string& printer, const std::string& documentName, const std::string& bytes,
                std::string& error) {
  error.clear();
  CupsCalls calls;
  calls.createJob = [](const std::string& queue, const std::string& title) {
    return cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
  };
  calls.startDocument = [](const std::string& queue, int job, const std::string& name) {
    return cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, name.c_str(), CUPS_FORMAT_RAW, 1) ==
           HTTP_STATUS_CONTINUE;
  };
  calls.writeData = [](const std::string& data) {
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.data(), data.size()) == HTTP_STATUS_CONTINUE;
  };
  calls.finishDocument = [](const std::string& queue) {
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK;
  };
  calls.cancelJob = [](const std::string& queue, int job) { cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0); };
  const bool sent = sendCups(calls, printer, documentName, bytes);
  if (!sent) {
    const char* reason = cupsLastErrorString();
    if (reason && *reason) error = reason;
  }
  return sent;
}

}  // namespace raw_print
