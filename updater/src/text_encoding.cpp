/*
 * Converts between UTF-8 and UTF-16 by way of code points: either direction decodes one code point
 * at a time and appends it in the other form. Unpaired surrogates travel as three-byte sequences,
 * which strict UTF-8 forbids, so text holding them survives the round trip.
 */
#include "src/text_encoding.h"

#include <cstdint>

namespace updater {

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t point) {
  if (point < 0x10000) {
    out += static_cast<char16_t>(point);
  } else {
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Each half of a pair carries ten bits of the offset above 0x10000: D83D DE00 gives 0x10000
      // + 0xF400 + 0x200 = U+1F600, which takes four bytes in UTF-8.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
      minimum = 0x10000;
    }
    // The length check has to come before the loop, which reads up to length - 1 bytes beyond the
    // lead byte.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      if (!IsContinuation(byte(i + k))) {
        valid = false;
      } else {
        point = (point << 6) | (byte(i + k) & 0x3F);
      }
    }
    // Rejects overlong forms, such as E0 80 80 for 0, and values past U+10FFFF, such as F4 90 80
    // 80. Surrogate values pass, since the round trip needs them: ED A0 80 gives D800.
    if (valid && (point < minimum || point > 0x10FFFF)) valid = false;
    if (valid) {
      AppendUtf16(out, point);
      i += length;
    } else {
      out += u'\uFFFD';
      // Only one byte is skipped, so the next one can start a sequence of its own: C3 41 gives
      // U+FFFD and then A.
      ++i;
    }
  }
  return out;
}

}  // namespace updater
