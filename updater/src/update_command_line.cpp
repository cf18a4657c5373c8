/*
 * Reads the argument list into a map once, in the constructor; lookups then hand out pointers into
 * that map, so they stay valid only while the object lives.
 */
#include "src/update_command_line.h"

#include <climits>

namespace updater {

UpdateCommandLine::UpdateCommandLine(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i + 1 < arguments.size(); i += 2) {
    m_pairs[arguments[i]] = arguments[i + 1];
  }
}

const std::string* UpdateCommandLine::Value(std::string_view key) const {
  const auto found = m_pairs.find(key);
  return found == m_pairs.end() ? nullptr : &found->second;
}

int ReadParentPid(std::string_view text) {
  std::size_t i = 0;
  const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The limit is one above INT_MAX so that "-2147483648" still reads as INT_MIN. Stopping here
    // also keeps a long run of digits from overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // the clamp below decides
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace updater
