#pragma once

#include <string>
#include <string_view>

namespace updater {

// UTF-16 text, as Windows hands over command lines and file names, to UTF-8.
// Windows file names may hold unpaired surrogates; they are kept in their
// three-byte form, so Utf8ToUtf16 gives back exactly the same text.
std::string Utf16ToUtf8(std::u16string_view text);

// The way back of Utf16ToUtf8. A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace updater
