/*
 * Sorts windows into size classes by width and derives columns, margins, content limits and the
 * floating button's place from the class. The overloads taking a widget look up its window's size
 * and pass it to the rules on a size, so widgets in the same window get the same answer. Nothing
 * is stored: each call reads the current size.
 */
#include "core/utils/responsive_utils.h"

#include <QWidget>

// Without a context the size is QSize(), -1 by -1, which the rules below treat as mobile and as a
// compact monitor.
QSize ResponsiveUtils::windowSize(const QWidget* context) {
  if (!context) return {};
  const QWidget* window = context->window();
  return window ? window->size() : context->size();
}

// The tests run upwards, so each needs only its upper bound: 599 is mobile, 600 already
// tabletPortrait.
DeviceType ResponsiveUtils::deviceTypeForWidth(int width) {
  if (width < 600) return DeviceType::mobile;
  if (width < 960) return DeviceType::tabletPortrait;
  if (width < 1280) return DeviceType::tabletLandscape;
  return DeviceType::desktop;
}

bool ResponsiveUtils::isCompactDesktop(QSize size) {
  return deviceTypeForWidth(size.width()) == DeviceType::desktop && isCompactHeight(size);
}

// 1280x1024 and 1000x1400 count as compact; 1100x1400 is too high for its width and 1366x768 too
// wide. A desktop class window passes only at a width of exactly 1280.
bool ResponsiveUtils::isCompactMonitor(QSize size) {
  return size.width() <= 1280 && (size.height() <= 1280 || size.width() <= 1024);
}

DeviceType ResponsiveUtils::getDeviceType(const QWidget* context) {
  return deviceTypeForWidth(windowSize(context).width());
}
bool ResponsiveUtils::isCompactHeight(const QWidget* context) { return isCompactHeight(windowSize(context)); }
bool ResponsiveUtils::isCompactDesktop(const QWidget* context) { return isCompactDesktop(windowSize(context)); }
bool ResponsiveUtils::isCompactMonitor(const QWidget* context) { return isCompactMonitor(windowSize(context)); }

int ResponsiveUtils::gridColumns(DeviceType type) {
  switch (type) {
    case DeviceType::mobile:
      return 1;
    case DeviceType::tabletPortrait:
      return 2;
    case DeviceType::tabletLandscape:
      return 3;
    case DeviceType::desktop:
      return 4;
  }
  // Reached only by a value outside the enumerators.
  return 1;
}

int ResponsiveUtils::sideMargin(DeviceType type) {
  switch (type) {
    case DeviceType::mobile:
      return 10;
    case DeviceType::tabletPortrait:
      return 40;
    case DeviceType::tabletLandscape:
      return 60;
    case DeviceType::desktop:
      return 80;
  }
  return 10;
}

int ResponsiveUtils::maxContentWidth(DeviceType type) { return type == DeviceType::desktop ? 1920 : 0; }

bool ResponsiveExtensions::isMobile(const QWidget* c) {
  return ResponsiveUtils::getDeviceType(c) == DeviceType::mobile;
}
bool ResponsiveExtensions::isTabletPortrait(const QWidget* c) {
  return ResponsiveUtils::getDeviceType(c) == DeviceType::tabletPortrait;
}
bool ResponsiveExtensions::isTabletLandscape(const QWidget* c) {
  return ResponsiveUtils::getDeviceType(c) == DeviceType::tabletLandscape;
}
bool ResponsiveExtensions::isDesktop(const QWidget* c) {
  return ResponsiveUtils::getDeviceType(c) == DeviceType::desktop;
}
bool ResponsiveExtensions::isTablet(const QWidget* c) { return isTabletPortrait(c) || isTabletLandscape(c); }
// A square window counts as portrait.
bool ResponsiveExtensions::isPortrait(const QWidget* c) {
  const QSize s = ResponsiveUtils::windowSize(c);
  return s.width() <= s.height();
}
FabLocation ResponsiveExtensions::fabLocation(const QWidget* c) {
  return isMobile(c) ? FabLocation::endFloat : FabLocation::centerFloat;
}

// The window's class picks the side, the host's own size the position: a 56x56 button in a 500x400
// host of a mobile window goes to (424, 324). The position is in the button's parent's
// coordinates, so the button should be a child of the host. Nothing follows later resizes; call it
// again after one.
void ResponsiveExtensions::placeFloatingButton(QWidget* host, QWidget* button) {
  button->adjustSize();
  // An invalid hint is -1 by -1; this keeps the size at 1x1 or more.
  const QSize size = button->sizeHint().expandedTo(QSize(1, 1));
  button->resize(size);
  const int x = fabLocation(host) == FabLocation::centerFloat ? (host->width() - size.width()) / 2
                                                              : host->width() - size.width() - 20;
  button->move(x, host->height() - size.height() - 20);
  button->raise();
}
