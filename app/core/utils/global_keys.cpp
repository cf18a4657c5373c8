/*
 * Defines the two global handles; the overlay host is held by a QPointer, which empties when the
 * widget is destroyed.
 */
#include "core/utils/global_keys.h"

#include <QWidget>

ScaffoldMessengerKey scaffoldMessengerKey;
NavigatorKey appNavigatorKey;

void NavigatorKey::attach(QWidget* overlayHost) { m_overlayHost = overlayHost; }

QWidget* NavigatorKey::overlayHost() const { return qobject_cast<QWidget*>(m_overlayHost.data()); }
