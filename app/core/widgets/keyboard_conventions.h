#pragma once

// The keys and the wheel the same way on every screen, installed once for the
// whole application (the router's view and the overlay host install it; a second
// call does nothing):
//  - Return or Enter on a focused button of any kind (push and tool buttons, the
//    kit's pills, chips, tiles and cards; not a check box or radio button) presses
//    it, as Space does, unless the button takes Return itself;
//  - a combo box or spin box inside a scrolling page takes the wheel only while
//    it has the keyboard focus: otherwise the wheel scrolls the page (and the
//    wheel never gives such a control the focus).
// Forms submit from their last field themselves (Form::onSubmit).

class QObject;
class QWheelEvent;
class QWidget;

namespace KeyboardConventions {

void install();
[[nodiscard]] bool isInstalled();

// Whether the wheel over this control (a combo box or spin box, or a part of
// one) is left to the page beneath: the control has no focus and lies inside a
// scroll area.
[[nodiscard]] bool wheelGoesToPage(const QWidget* control);

// Gives the wheel event to the nearest scroll area around `from` (its page), as
// if it had been turned over the page itself; false when there is none.
bool handWheelToPage(const QWidget* from, const QWheelEvent& event);

}  // namespace KeyboardConventions
