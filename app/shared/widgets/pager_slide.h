#pragma once

// The slide between the pages of a create flow: the next page comes in from its
// side while the shown one goes out, 350 ms ease-in-out. Only the flow moves
// the pager (no swiping); a hidden or unsized pager changes page at once.

class QParallelAnimationGroup;
class QStackedWidget;

namespace PagerSlide {
// Slides `pager` to the page at `index`. `running` holds the slide while it
// runs (a slide still running is stopped first) and is none afterwards.
void to(QStackedWidget* pager, int index, QParallelAnimationGroup*& running);
}  // namespace PagerSlide
