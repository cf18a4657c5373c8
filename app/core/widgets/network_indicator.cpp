/*
 * Turns the network service's online flag into one stored state, from which the icon, tooltip and
 * accessible name all follow.
 */
#include "core/widgets/network_indicator.h"

#include "core/services/network_service.h"
#include "core/widgets/line_icons.h"

#include <QPainter>

NetworkIndicator::NetworkIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("networkIndicator"));
  setFixedSize(40, 40);
  setOnline(NetworkService::instance().isOnline());
  m_listener = NetworkService::instance().connectionStatusStream().listen([this](bool online) { setOnline(online); });
}

// The listener captures this widget, so a status sent after its destruction would reach a dead
// object.
NetworkIndicator::~NetworkIndicator() { NetworkService::instance().connectionStatusStream().cancel(m_listener); }

void NetworkIndicator::setOnline(bool online) {
  m_online = online;
  const QString text = online ? QStringLiteral("Online") : QStringLiteral("Offline");
  setAccessibleName(text);
  setToolTip(text);
  update();
}

void NetworkIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Centres the icon: at the fixed 40 by 40 its corner is (9, 9).
  const QRectF box((width() - 22) / 2.0, (height() - 22) / 2.0, 22, 22);
  LineIcons::paint(p, m_online ? LineIcon::wifi : LineIcon::wifiOff, box, m_online ? kOnline : kOffline);
}
