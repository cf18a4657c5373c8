#include "win32/win32_platform.h"

#include "src/program_call.h"
#include "src/sha256.h"
#include "src/text_encoding.h"

#include <cstdlib>
#include <vector>

// windows.h comes first: the other Windows headers use its types.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#ifndef BCRYPT_SUCCESS
#define BCRYPT_SUCCESS(status) (((NTSTATUS)(status)) >= 0)
#endif

namespace updater {

namespace {

constexpr DWORD kReadBufferSize = 1048576;
constexpr DWORD kExitCodeUnreadable = 1603;

std::wstring Wide(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// Starts the command line with no application name (the program comes from the
// command line), no handle inheritance, the default environment and folder.
bool Start(const ProgramCall& call, DWORD flags, PROCESS_INFORMATION* info) {
  std::wstring commandLine = Wide(CommandLineText(call));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        info) != FALSE;
}

// Releases what the digest holds, on every path out of Sha256OfFile.
struct HashResources {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;

  ~HashResources() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

bool ReadProperty(BCRYPT_ALG_HANDLE algorithm, LPCWSTR name, DWORD* value) {
  ULONG written = 0;
  return BCRYPT_SUCCESS(
      BCryptGetProperty(algorithm, name, reinterpret_cast<PUCHAR>(value), sizeof(*value), &written, 0));
}

}  // namespace

void Win32Platform::WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) {
  const int pid = _wtoi(Wide(parentPid).c_str());
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return;  // already ended, or the id is wrong
  WaitForSingleObject(process, timeoutMs);
  CloseHandle(process);
}

std::string Win32Platform::Sha256OfFile(const std::string& path) {
  HashResources held;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&held.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    held.algorithm = nullptr;
    return {};
  }
  DWORD objectLength = 0;
  DWORD digestLength = 0;
  if (!ReadProperty(held.algorithm, BCRYPT_OBJECT_LENGTH, &objectLength) ||
      !ReadProperty(held.algorithm, BCRYPT_HASH_LENGTH, &digestLength)) {
    return {};
  }
  std::vector<UCHAR> hashObject(objectLength);
  std::vector<UCHAR> digest(digestLength);
  if (!BCRYPT_SUCCESS(BCryptCreateHash(held.algorithm, &held.hash, hashObject.data(), objectLength, nullptr, 0, 0))) {
    held.hash = nullptr;
    return {};
  }
  held.file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (held.file == INVALID_HANDLE_VALUE) return {};

  std::vector<UCHAR> buffer(kReadBufferSize);
  for (;;) {
    DWORD got = 0;
    // A digest of part of the file is no digest of the file: a failed read
    // gives no digest at all.
    if (!ReadFile(held.file, buffer.data(), kReadBufferSize, &got, nullptr)) return {};
    if (got == 0) break;
    if (!BCRYPT_SUCCESS(BCryptHashData(held.hash, buffer.data(), got, 0))) return {};
  }
  if (!BCRYPT_SUCCESS(BCryptFinishHash(held.hash, digest.data(), digestLength, 0))) return {};
  return HexLower(digest.data(), digest.size());
}

std::uint32_t Win32Platform::RunAndWait(const ProgramCall& call) {
  PROCESS_INFORMATION info{};
  if (!Start(call, CREATE_NO_WINDOW, &info)) return GetLastError();
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = kExitCodeUnreadable;
  if (!GetExitCodeProcess(info.hProcess, &code)) code = kExitCodeUnreadable;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

HostStart Win32Platform::StartHost(const ProgramCall& call, std::uint32_t judgeMs) {
  PROCESS_INFORMATION info{};
  if (!Start(call, 0, &info)) return HostStart{false, GetLastError(), false};
  CloseHandle(info.hThread);
  HostStart start{true, 0, false};
  if (judgeMs != 0) start.stillRunning = WaitForSingleObject(info.hProcess, judgeMs) == WAIT_TIMEOUT;
  CloseHandle(info.hProcess);
  return start;
}

}  // namespace updater
