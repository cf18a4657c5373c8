#pragma once

// Accent colours some screens give a meaning of their own (a ticket's status or
// priority, a quick action, a branch), beside the theme's status tokens
// (theme_tokens.h).

#include <QColor>

namespace AccentColors {
inline const QColor kAmber{0xFF, 0xA0, 0x00};
inline const QColor kAmberLight{0xFF, 0xC1, 0x07};
inline const QColor kDeepOrange{0xFF, 0x98, 0x00};
inline const QColor kBlueGrey{0x60, 0x7D, 0x8B};
inline const QColor kIndigo{0x63, 0x66, 0xF1};
inline const QColor kSky{0x21, 0x96, 0xF3};
inline const QColor kCoral{0xFF, 0x52, 0x52};
inline const QColor kTeal{0x00, 0x96, 0x88};
inline const QColor kViolet{0x9C, 0x27, 0xB0};
inline const QColor kEmerald{0x10, 0xB9, 0x81};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};
// The brand's lighter blue (the theme's secondary colour).
inline const QColor kBrandLight{0x25, 0x90, 0xE8};
inline const QColor kCyan{0x00, 0xBC, 0xD4};
// A hotel room's housekeeping state: ready to let (available, ready), dirty,
// being cleaned, out of order, and any state the screens do not list.
inline const QColor kRoomReady{0x4C, 0xAF, 0x50};
inline const QColor kRoomDirty{0xF4, 0x43, 0x36};
inline const QColor kRoomCleaning{0xFF, 0xC1, 0x07};
inline const QColor kRoomOutOfOrder{0x61, 0x61, 0x61};
inline const QColor kRoomUnlisted{0x9E, 0x9E, 0x9E};
// A booking's status where no shade above fits: scheduled (and any status the
// screens do not list), checked in.
inline const QColor kBookingScheduled{0x3F, 0x51, 0xB5};
inline const QColor kBookingCheckedIn{0x43, 0xA0, 0x47};
// The room grid: a cancelled stay's bar, the category bands (dark, light) and
// the light theme's weekend columns.
inline const QColor kRoomGridCancelled{0xE5, 0x73, 0x73};
inline const QColor kRoomGridBandDark{0x20, 0x20, 0x21};
inline const QColor kRoomGridBandLight{0xE4, 0xEC, 0xF5};
inline const QColor kRoomGridWeekendLight{0xF7, 0xF9, 0xFC};
}  // namespace AccentColors
