#pragma once

// Empties a layout: every item is taken out, inner layouts emptied the same way.
// The widgets are hidden at once and deleted on the next turn of the event loop
// (one of them may be running the handler that asked for this); `detached` also
// takes them out of their parent at once (no search finds them meanwhile); `now`
// deletes them at once, where nothing of theirs can still be running.

class QLayout;

namespace LayoutClear {

enum class Delete { later, detached, now };

void clear(QLayout* layout, Delete when = Delete::later);

}  // namespace LayoutClear
