#pragma once

// The seven repair stages that can send a text message, in their order, with
// their labels, descriptions and the placeholders their templates offer.

#include <QList>
#include <QString>
#include <QStringList>

struct SmsEvent {
  QString key;
  QString label;
  QString description;
  QStringList placeholders;
};

namespace SmsSettingsRules {

// "received", "diagnosing", "in_progress", "waiting_for_parts", "repaired",
// "delivered", "cancelled".
const QList<SmsEvent>& events();
// The placeholders of the event's template; none for another key.
QStringList placeholdersFor(const QString& eventKey);

}  // namespace SmsSettingsRules
