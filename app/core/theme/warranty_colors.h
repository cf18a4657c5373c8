#pragma once

// The palette the warranty screens name their colours by: claim, resolution,
// supplier, disposition and linked-repair statuses, the hub's key figures, and
// the brand blue that marks their links, selections and primary buttons.

#include <QColor>

namespace WarrantyColors {
inline const QColor kAmber{0xF5, 0x9E, 0x0B};
inline const QColor kBlue{0x25, 0x63, 0xEB};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kGreen{0x10, 0xB9, 0x81};
inline const QColor kDarkGreen{0x05, 0x96, 0x69};
inline const QColor kSkyBlue{0x02, 0x84, 0xC7};
inline const QColor kViolet{0x8B, 0x5C, 0xF6};
inline const QColor kTeal{0x0D, 0x94, 0x88};
inline const QColor kSlate{0x64, 0x74, 0x8B};
inline const QColor kLightSlate{0x94, 0xA3, 0xB8};
inline const QColor kBrand{0x10, 0x70, 0xC5};
// A count or label on a badge filled with one of the colours above.
inline const QColor kOnFill{0xFF, 0xFF, 0xFF};
}  // namespace WarrantyColors
