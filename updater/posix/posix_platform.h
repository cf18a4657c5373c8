#pragma once

#include "src/update_sequence.h"

#include <cstdint>
#include <string>

namespace updater {

// The update sequence's operations on Linux: processes are started from an
// argument vector (never through a shell) and waited for through pidfds.
class PosixPlatform final : public UpdatePlatform {
 public:
  void WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) override;
  std::string Sha256OfFile(const std::string& path) override;
  std::uint32_t RunAndWait(const ProgramCall& call) override;
  HostStart StartHost(const ProgramCall& call, std::uint32_t judgeMs) override;
};

// SHA-256 of the file, read in blocks of 1 MiB, as lowercase hexadecimal; empty
// when the file cannot be opened or a read fails.
[[nodiscard]] std::string PosixSha256OfFile(const std::string& path);

// The exit code an exit status reads as: the process's exit value, or 1603 when
// it has none (ended by a signal).
[[nodiscard]] std::uint32_t ExitCodeOfStatus(int status);

}  // namespace updater
