#pragma once

class QWidget;

// The root view of the app module. Until the start-up and sign-in screens exist it
// is a plain first page.
QWidget* createRootView();
