#pragma once

#include <string>
#include <vector>

// Opens a console of its own for standard output and standard error.
void OpenDebugConsole();

// The process's arguments after the program path, as UTF-8.
std::vector<std::string> CollectEntryArguments();

// UTF-16 to UTF-8; no text, invalid UTF-16 or a failed conversion give "".
std::string WideToUtf8(const wchar_t* utf16_string);
