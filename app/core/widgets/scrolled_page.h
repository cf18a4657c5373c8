#pragma once

// The frame of a page that scrolls under its app bar: the bar at the top, then
// a frameless scroll area (up and down only, the page's background showing
// through) over the page's body column, and room below the scroll area for a
// bar that stays (a footer the page adds to `page`). With limits the body is
// centred within them (ResponsiveContentWrapper); its height follows its
// width either way, so wrapping texts and chip rows are never cut.

#include "core/utils/responsive_layout.h"

#include <QMargins>
#include <QString>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace ScrolledPage {

struct Options {
  QString scrollName;                                // the scroll area's object name
  std::optional<ResponsiveContentOptions> limits{};  // centre the body within these
  QMargins margins{};                                // the body column's margins
  int spacing = -1;                                  // between the body's items (-1: the style's)
};

struct Parts {
  QVBoxLayout* page = nullptr;    // the page's own column: the bar, the scroll area, then any footer
  QScrollArea* scroll = nullptr;  // the scroll area
  QWidget* body = nullptr;        // the scrolled content's column widget
  QVBoxLayout* column = nullptr;  // the body's column, for the page's items
  std::optional<ResponsiveContentOptions> limits{};
};

// Lays out `page` as the frame with `appBar` (none: no bar) at its top. The
// page fills the body's column, then calls finish(), which puts the body in
// the scroll area: its items join the page's Tab order as they were built.
[[nodiscard]] Parts build(QWidget* page, QWidget* appBar, const Options& options);
void finish(const Parts& parts);

}  // namespace ScrolledPage
