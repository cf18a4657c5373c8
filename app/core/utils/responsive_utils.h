#pragma once

// Window classes by logical width: mobile < 600 <= tabletPortrait < 960 <=
// tabletLandscape < 1280 <= desktop. The context is any widget; its window's
// size decides.

#include <QSize>

class QWidget;

enum class DeviceType { mobile, tabletPortrait, tabletLandscape, desktop };

// Where a page puts its floating action button.
enum class FabLocation { centerFloat, endFloat };

struct ResponsiveUtils {
  static DeviceType getDeviceType(const QWidget* context);
  static bool isCompactHeight(const QWidget* context);
  static bool isCompactDesktop(const QWidget* context);
  static bool isCompactMonitor(const QWidget* context);

  // The same rules on a logical size.
  static DeviceType deviceTypeForWidth(int width);
  static bool isCompactHeight(QSize size) { return size.height() < 800; }
  static bool isCompactDesktop(QSize size);
  static bool isCompactMonitor(QSize size);

  // The logical size of the context's window (an empty size without context).
  static QSize windowSize(const QWidget* context);

  // Per device type: grid columns, side margin and maximum width (0: unlimited).
  static int gridColumns(DeviceType type);
  static int sideMargin(DeviceType type);
  static int maxContentWidth(DeviceType type);
};

struct ResponsiveExtensions {
  static bool isMobile(const QWidget* context);
  static bool isTabletPortrait(const QWidget* context);
  static bool isTabletLandscape(const QWidget* context);
  static bool isDesktop(const QWidget* context);
  static bool isTablet(const QWidget* context);
  // Not wider than high.
  static bool isPortrait(const QWidget* context);
  static FabLocation fabLocation(const QWidget* context);
  // Sizes the floating button (or row of them) to its hint and places it 20 px
  // above the host's bottom edge, centred or at the right as fabLocation says.
  static void placeFloatingButton(QWidget* host, QWidget* button);
};
