#pragma once

class ProviderContainer;
class QWidget;

// The root view: themed by the theme mode, the overlay host for toasts and the root
// snack-bar host. Until the sign-in and feature screens exist its page is a plain
// first page.
QWidget* createRootView(ProviderContainer& container);
