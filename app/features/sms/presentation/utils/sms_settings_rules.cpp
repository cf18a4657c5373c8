/*
 * Holds one fixed table of message events and looks up placeholders in it by key. The table is
 * built on the first call to events() and lives until the program ends, so references to it stay
 * valid.
 */
#include "features/sms/presentation/utils/sms_settings_rules.h"

const QList<SmsEvent>& SmsSettingsRules::events() {
  static const QStringList four{"{client_name}", "{repair_id}", "{device_info}", "{business_name}"};
  // Two rows differ from the shared four: "repaired" adds {grand_total}, and "delivered" leaves
  // out {repair_id}.
  static const QList<SmsEvent> list{
      {"received", "Repair Received", "SMS sent when a new repair job is created", four},
      {"diagnosing", "Diagnosing", "SMS sent when device is being diagnosed", four},
      {"in_progress", "In Progress", "SMS sent when repair work has started", four},
      {"waiting_for_parts", "Waiting for Parts", "SMS sent when waiting on spare parts", four},
      {"repaired",
       "Repaired",
       "SMS sent when device is ready for collection",
       {"{client_name}", "{repair_id}", "{device_info}", "{business_name}", "{grand_total}"}},
      {"delivered",
       "Delivered",
       "SMS sent when device is handed back to customer",
       {"{client_name}", "{device_info}", "{business_name}"}},
      {"cancelled", "Cancelled", "SMS sent when repair job is cancelled", four},
  };
  return list;
}

// Scans for an exact, case-sensitive key, so "Repaired" finds nothing and gives an empty list.
QStringList SmsSettingsRules::placeholdersFor(const QString& eventKey) {
  for (const SmsEvent& e : events()) {
    if (e.key == eventKey) return e.placeholders;
  }
  return {};
}
