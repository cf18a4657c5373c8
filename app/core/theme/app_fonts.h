#pragma once

// The font families the application asks for, and the installed families that
// stand in for those Debian does not ship. Every substitution is recorded here
// and nowhere else.
//
//   "Satoshi"  -> "Noto Sans", then "Noto Sans Sinhala", "Noto Sans Tamil"
//                 (the Sinhala and Tamil families cover the scripts Noto Sans lacks)
//   "Outfit"   -> the same families as "Satoshi" (the rate-limit banner's text)
//   monospace  -> "Noto Mono", then "DejaVu Sans Mono"

#include <QString>
#include <QStringList>

namespace AppFonts {

inline constexpr const char* kFamily = "Satoshi";
inline constexpr const char* kBannerFamily = "Outfit";

// The families that draw kFamily, in the order they are tried.
QStringList familySubstitutes();
QStringList monospaceFamilies();

// Registers the substitutions with Qt's font matching (idempotent). The root
// view calls it once before building its first page; the theme calls it too.
void install();

}  // namespace AppFonts
