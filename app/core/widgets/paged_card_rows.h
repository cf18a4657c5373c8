#pragma once

// The frame of a delegate that paints a paged record list's rows as cards
// under a floating button: every row as wide as the view, the last row with
// room below it so the button covers no entry, and the paging row's ring. The
// delegate gives its card's height and paints the card into the row's
// rectangle (the room below the last one left out).

#include <QModelIndex>
#include <QRect>
#include <QSize>
#include <QStyleOptionViewItem>

#include <functional>

class QPainter;

namespace PagedCardRows {

// The room the last row keeps below it.
inline constexpr int kBottomSpace = 88;

// A row's size: the paging row's, or the card's height, with the last row's room.
[[nodiscard]] QSize sizeOf(const QStyleOptionViewItem& option, const QModelIndex& index, bool pagingRow,
                           int cardHeight);
// The card's rectangle in a row at `rect` (its room below left out for the last row).
[[nodiscard]] QRect cardRect(const QRect& rect, const QModelIndex& index);
// Paints the paging row's ring, or the card through `paintCard` with its
// rectangle, hover and focus.
void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, bool pagingRow,
           const std::function<void(const QRect& card, bool hovered, bool focused)>& paintCard);

}  // namespace PagedCardRows
