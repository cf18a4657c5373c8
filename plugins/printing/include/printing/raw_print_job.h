#pragma once

// Raw print jobs: bytes handed to a printer queue as they are, past the
// printer driver (the cash drawer's pulse command, for one). The sequences of
// calls are portable functions over a table of the system's entry points, so
// the Linux print service and the Windows spooler share one tested logic; the
// tables are bound to the real libraries by raw_print_cups.cpp and
// win32/raw_print_winspool.cpp. Free of Qt: the Windows binding builds without it.

#include <cstdint>
#include <functional>
#include <string>

namespace raw_print {

// The print service's calls for one raw job, on its default connection.
struct CupsCalls {
  // A new job on the queue; its id, 0 when the queue refused it.
  std::function<int(const std::string& printer, const std::string& title)> createJob;
  // Starts the job's one document as raw data; true when the service asks for the data.
  std::function<bool(const std::string& printer, int job, const std::string& documentName)> startDocument;
  // Sends the bytes; true when the service keeps reading.
  std::function<bool(const std::string& bytes)> writeData;
  // Ends the document; true when the service accepted the job.
  std::function<bool(const std::string& printer)> finishDocument;
  // Drops a job that could not be completed.
  std::function<void(const std::string& printer, int job)> cancelJob;
};

// True when the service accepted every byte and the finished job. A job that
// fails after it was created is cancelled.
[[nodiscard]] bool sendCups(const CupsCalls& calls, const std::string& printer, const std::string& documentName,
                            const std::string& bytes);

// The spooler's DOC_INFO_1 record as StartDocPrinterW reads it: three pointers.
struct DocInfo1 {
  char16_t* documentName = nullptr;
  char16_t* outputFile = nullptr;
  char16_t* dataType = nullptr;
};
static_assert(sizeof(DocInfo1) == 3 * sizeof(void*));

// The spooler's entry points, each as the wide-character entry point it stands
// for; the handle is the spooler's printer handle.
struct WinspoolCalls {
  using Handle = void*;
  std::function<int(char16_t* printerName, Handle* handle, void* defaults)> openPrinter;
  std::function<std::uint32_t(Handle handle, std::uint32_t level, DocInfo1* info)> startDocPrinter;
  std::function<int(Handle handle)> startPagePrinter;
  std::function<int(Handle handle, const void* bytes, std::uint32_t count, std::uint32_t* written)> writePrinter;
  std::function<int(Handle handle)> endPagePrinter;
  std::function<int(Handle handle)> endDocPrinter;
  std::function<int(Handle handle)> closePrinter;
};

// Opens the printer, starts a "RAW" document of one page under the name, writes
// the bytes and ends page, document and printer whatever the write answered.
// True only when the write succeeded with every byte written. A refused
// document closes the printer alone. The buffers live in this call.
[[nodiscard]] bool sendWinspool(const WinspoolCalls& calls, const std::u16string& printer,
                                const std::u16string& documentName, const std::string& bytes);

// UTF-8 to UTF-16, for printer and document names.
[[nodiscard]] std::u16string toUtf16(const std::string& text);

// The raw job on this system's print service. False with the error's text in
// error when the service or its library could not be used at all.
[[nodiscard]] bool sendRawJob(const std::string& printer, const std::string& documentName, const std::string& bytes,
                              std::string& error);

}  // namespace raw_print
