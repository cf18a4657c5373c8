// The raw job on the Windows spooler: winspool.drv is loaded and its entry
// points bound anew for every job, and released when it is done.

#include "printing/raw_print_job.h"

#include <windows.h>

namespace raw_print {

namespace {

// Looks up one entry point and notes its name if it is the first one absent, so the caller can
// bind them all and test once. The step through void* avoids compiler warnings about casting
// between unrelated function types.
template <typename Fn>
Fn bindEntry(HMODULE library, const char* name, std::string& missing) {
  FARPROC proc = GetProcAddress(library, name);
  if (!proc && missing.empty()) missing = name;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace

// Binds the entry points, wraps them in a WinspoolCalls table and leaves the order of calls to
// sendWinspool. The error text covers only a library or entry point that is not there; when the
// spooler refuses the job, the result is false and error stays empty.
bool sendRawJob(const std::string& printer, const std::string& documentName, const std::string& bytes,
                std::string& error) {
  error.clear();
  HMODULE library = LoadLibraryW(L"winspool.drv");
  if (!library) {
    error = "winspool.drv could not be loaded";
    return false;
  }
  using OpenFn = BOOL(WINAPI*)(LPWSTR, LPHANDLE, LPVOID);
  using StartDocFn = DWORD(WINAPI*)(HANDLE, DWORD, LPBYTE);
  using HandleFn = BOOL(WINAPI*)(HANDLE);
  using WriteFn = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD);
  std::string missing;
  const auto open = bindEntry<OpenFn>(library, "OpenPrinterW", missing);
  const auto startDoc = bindEntry<StartDocFn>(library, "StartDocPrinterW", missing);
  const auto startPage = bindEntry<HandleFn>(library, "StartPagePrinter", missing);
  const auto write = bindEntry<WriteFn>(library, "WritePrinter", missing);
  const auto endPage = bindEntry<HandleFn>(library, "EndPagePrinter", missing);
  const auto endDoc = bindEntry<HandleFn>(library, "EndDocPrinter", missing);
  const auto close = bindEntry<HandleFn>(library, "ClosePrinter", missing);
  // Tested before the first call, so no null entry point is ever invoked.
  if (!missing.empty()) {
    error = "entry point " + missing + " is missing";
    FreeLibrary(library);
    return false;
  }

  WinspoolCalls calls;
  // On Windows wchar_t has 16 bits like char16_t, so the name's buffer is passed as it is, without
  // conversion.
  calls.openPrinter = [open](char16_t* name, WinspoolCalls::Handle* handle, void* defaults) {
    return static_cast<int>(open(reinterpret_cast<LPWSTR>(name), reinterpret_cast<LPHANDLE>(handle), defaults));
  };
  // The spooler takes the record as a byte pointer whatever its level; DocInfo1 has the
  // three-pointer layout that level 1 calls for.
  calls.startDocPrinter = [startDoc](WinspoolCalls::Handle handle, std::uint32_t level, DocInfo1* info) {
    return static_cast<std::uint32_t>(startDoc(handle, level, reinterpret_cast<LPBYTE>(info)));
  };
  calls.startPagePrinter = [startPage](WinspoolCalls::Handle handle) { return static_cast<int>(startPage(handle)); };
  calls.writePrinter = [write](WinspoolCalls::Handle handle, const void* data, std::uint32_t count,
                               std::uint32_t* written) {
    // DWORD and std::uint32_t are different types of the same width, so the count goes through a
    // local instead of a pointer cast. WritePrinter declares its data as non-const, hence the
    // const_cast.
    DWORD done = 0;
    const BOOL result = write(handle, const_cast<void*>(data), count, &done);
    *written = static_cast<std::uint32_t>(done);
    return static_cast<int>(result);
  };
  calls.endPagePrinter = [endPage](WinspoolCalls::Handle handle) { return static_cast<int>(endPage(handle)); };
  calls.endDocPrinter = [endDoc](WinspoolCalls::Handle handle) { return static_cast<int>(endDoc(handle)); };
  calls.closePrinter = [close](WinspoolCalls::Handle handle) { return static_cast<int>(close(handle)); };
  // The wide entry points are bound, so both names are converted first; the temporaries last until
  // the call returns.
  const bool sent = sendWinspool(calls, toUtf16(printer), toUtf16(documentName), bytes);
  // Must come after sendWinspool: the lambdas in calls point into the library and cannot be used
  // once it is released.
  FreeLibrary(library);
  return sent;
}

}  // namespace raw_print
