#pragma once

// Counts a screen in as a view of a holder (core/providers/shown_views.h) for as
// long as the screen lives, telling when it is shown and hidden, so a reload the
// data-changed notice asks of the holder while no view shows it waits until one
// does. The screen's subscriptions to the holder stay its own: one view stands
// for one of them.

class ProviderBase;
class ProviderContainer;
class QWidget;

// The watch is a child of `view`.
void watchShown(QWidget* view, ProviderContainer& container, const ProviderBase& holder);
