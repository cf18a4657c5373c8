#pragma once

// The process's time zone for a test ("Asia/Colombo", "Europe/London"): what
// the machine's local time reads in, so a test shows that a screen's times do
// not follow it (or follow the zone where they should).

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testenv {

// Sets TZ (an empty zone unsets it) and makes the C library read it again.
inline void setZone(const QByteArray& zone) {
  if (zone.isEmpty()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", zone);
  }
  tzset();
}

// The zone for as long as it lives; the one before afterwards.
class ZoneScope {
 public:
  explicit ZoneScope(const QByteArray& zone) : m_before(qgetenv("TZ")) { setZone(zone); }
  ~ZoneScope() { setZone(m_before); }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  QByteArray m_before;
};

}  // namespace testenv
