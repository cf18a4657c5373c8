/*
 * Derives a device's place in the four-step journey from its status texts, vendor name and
 * locations, and stores nothing. calculateStepIndex() gives the step; its result is meant to be
 * passed to chips() for the same device, which picks the actions of that step and drops those the
 * host does not offer. steps() builds the captions of the track independently of the current step,
 * and finalLine() words the ending.
 */
#include "features/repairs/presentation/utils/repair_journey.h"

#include "core/theme/theme_colors.h"

namespace RepairJourney {

namespace P = ThemeColors::Palette;

// Looks at both status fields and is case-sensitive, whereas calculateStepIndex() takes one of
// them and lower-cases it.
bool inTransit(const RepairItemModel& d) {
  return d.itemStatus == QLatin1String("in_transit") || d.status == QLatin1String("in_transit");
}

bool outsourced(const RepairItemModel& d) {
  return d.activeOutsourceVendorName && !d.activeOutsourceVendorName->isEmpty();
}

// The checks run from the end of the journey backwards, and the first hit wins. A device marked
// "repaired" is therefore at step 2 even if a vendor name is still set, and a non-repairable one
// is at step 3 whatever its status.
int calculateStepIndex(const RepairItemModel& d) {
  // The item status takes precedence; the general status counts only when the item status is none
  // or empty.
  const QString s = (d.itemStatus && !d.itemStatus->isEmpty() ? *d.itemStatus : d.status).toLower();
  if (s == QLatin1String("delivered") || d.isNonRepairable) return 3;
  for (const char* v : {"ready_for_delivery", "ready_for_pickup", "sent_to_handover", "repaired"}) {
    if (s == QLatin1String(v)) return 2;
  }
  for (const char* v : {"sent_to_workshop", "workshop_received", "under_repair", "in_transit", "outsourced"}) {
    if (s == QLatin1String(v)) return 1;
  }
  if (outsourced(d)) return 1;
  // Statuses in neither list, such as "diagnosing", are placed by location: intake "Main" and
  // current "Workshop" give 1, "Main" and "main" give 0. If either location is unknown, the device
  // counts as still at intake.
  if (!d.currentLocationName || !d.intakeLocationName) return 0;
  return d.currentLocationName->compare(*d.intakeLocationName, Qt::CaseInsensitive) != 0 ? 1 : 0;
}

QList<Step> steps(const RepairItemModel& d, const std::optional<QString>& fallbackIntake) {
  QString intake = QStringLiteral("Intake Branch");
  if (d.intakeLocationName && !d.intakeLocationName->isEmpty()) {
    intake = *d.intakeLocationName;
  } else if (fallbackIntake && !fallbackIntake->isEmpty()) {
    intake = *fallbackIntake;
  }
  // Service starts out at the intake location and is then refined. Transit outranks a vendor, and
  // a vendor outranks the current location, so a device on its way shows "In Transit" even when a
  // vendor is named.
  Step service{QStringLiteral("Service"), intake, LineIcon::wrench};
  if (inTransit(d)) {
    service.location = QStringLiteral("In Transit");
    service.icon = LineIcon::aeroplane;
  } else if (outsourced(d)) {
    service.location = QStringLiteral("Outsourced: ") + *d.activeOutsourceVendorName;
    service.icon = LineIcon::cube;
  } else if (d.currentLocationName && !d.currentLocationName->isEmpty()) {
    service.location = *d.currentLocationName;
  }
  const bool rwr = d.isNonRepairable;
  return {
      {QStringLiteral("Intake"), intake, LineIcon::building},
      service,
      {QStringLiteral("Pickup"), intake, LineIcon::box},
      {rwr ? QStringLiteral("RWR") : QStringLiteral("Delivered"),
       rwr ? QStringLiteral("Returned") : QStringLiteral("Customer"), rwr ? LineIcon::banCircle : LineIcon::person}};
}

bool Operations::gives(Action action) const {
  switch (action) {
    case Action::transfer:
      return transfer;
    case Action::outsource:
      return outsource;
    case Action::setStatus:
      return setStatus;
    case Action::markNonRepairable:
      return markNonRepairable;
  }
  // A new Action needs its own case above; without one it ends up here and chips() drops its
  // entries.
  return false;
}

QList<Chip> chips(const RepairItemModel& d, int step, const Operations& given) {
  QList<Chip> all;
  switch (step) {
    case 0:
      all = {{QStringLiteral("Transfer to Workshop"), P::kBrand, LineIcon::swapArrows, Action::transfer, {}},
             {QStringLiteral("Outsource"), P::Vivid::kPurple500, LineIcon::box, Action::outsource, {}},
             {QStringLiteral("Start Diagnostics"), P::Vivid::kTeal500, LineIcon::play, Action::setStatus,
              QStringLiteral("diagnosing")}};
      break;
    case 1:
      // The order matches the one in steps(), so the actions offered fit the location shown for
      // the service step. The receipt chip sets "under_repair", which keeps the device at step 1
      // but takes it out of transit if neither field still says so.
      if (inTransit(d)) {
        all = {{QStringLiteral("Confirm Workshop Receipt"), P::kEmerald500, LineIcon::checkCircle, Action::setStatus,
                QStringLiteral("under_repair")}};
      } else if (outsourced(d)) {
        all = {{QStringLiteral("Return from Vendor"), P::Vivid::kPurple500, LineIcon::document, Action::outsource, {}}};
      } else {
        all = {{QStringLiteral("Mark Repaired"), P::kEmerald500, LineIcon::sealCheck, Action::setStatus,
                QStringLiteral("ready_for_delivery")},
               {QStringLiteral("Dispatch back to Branch"),
                P::Vivid::kIndigo500,
                LineIcon::openInNew,
                Action::transfer,
                {}},
               {QStringLiteral("Non-Repairable (RWR)"),
                P::Vivid::kRed400,
                LineIcon::banCircle,
                Action::markNonRepairable,
                {}}};
      }
      break;
    case 2:
      all = {
          {QStringLiteral("Handover to Customer"), P::kEmerald500, LineIcon::person, Action::setStatus,
           QStringLiteral("delivered")},
          {QStringLiteral("Re-route / Transfer"), P::Vivid::kBlueGrey500, LineIcon::swapArrows, Action::transfer, {}}};
      break;
    // Step 3 has no further actions; finalLine() supplies the closing text instead.
    default:
      break;
  }
  // The full set is built first and filtered here, so the chips keep their order whichever
  // operations are given.
  QList<Chip> out;
  for (const Chip& c : all) {
    if (given.gives(c.action)) out.append(c);
  }
  return out;
}

FinalLine finalLine(const RepairItemModel& d) {
  if (d.isNonRepairable) {
    return {QStringLiteral("Returned Without Repair (RWR)"), P::Vivid::kOrange500, LineIcon::stopCircle};
  }
  return {QStringLiteral("Successfully Handed Over to Customer"), P::kEmerald500, LineIcon::sealCheck};
}

}  // namespace RepairJourney
