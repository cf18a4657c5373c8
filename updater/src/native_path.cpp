/*
 * Converts between the helper's UTF-8 text and file system paths: on Windows by way of UTF-16, one
 * unit per wchar_t, elsewhere with the bytes passed through unchanged.
 */
#include "src/native_path.h"

#include "src/text_encoding.h"

namespace updater {

std::filesystem::path NativePath(const std::string& text) {
#ifdef _WIN32
  const std::u16string wide = Utf8ToUtf16(text);
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
  return std::filesystem::path(text);
#endif
}

std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
#else
  return path.native();
#endif
}

}  // namespace updater
