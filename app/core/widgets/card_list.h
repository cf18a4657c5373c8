#pragma once

class QListView;

// Sets up a list whose delegate paints every row as a card of its own: no frame,
// no horizontal bar, scrolling by pixels, hover tracked for the delegate, and no
// selection or hover fill of the view's own (the delegate draws those). Rows are
// laid out in batches.
void setUpCardList(QListView* view);
