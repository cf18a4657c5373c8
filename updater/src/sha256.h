#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace updater {

// SHA-256 (FIPS 180-4) over data fed in chunks of any size. Used where the
// system offers no hashing service of its own.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  void Update(const void* data, std::size_t size);
  [[nodiscard]] Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> m_block{};
  std::size_t m_blockSize = 0;
  std::uint64_t m_totalBytes = 0;
};

// Two lowercase hexadecimal digits per byte.
[[nodiscard]] std::string HexLower(const std::uint8_t* bytes, std::size_t size);

}  // namespace updater
