#pragma once

#include "src/update_sequence.h"

#include <cstdint>
#include <string>

namespace updater {

// The update sequence's operations on Windows: process control through the
// Win32 API, hashing through the system's cryptography API (BCrypt).
class Win32Platform final : public UpdatePlatform {
 public:
  void WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) override;
  std::string Sha256OfFile(const std::string& path) override;
  std::uint32_t RunAndWait(const ProgramCall& call) override;
  HostStart StartHost(const ProgramCall& call, std::uint32_t judgeMs) override;
};

}  // namespace updater
