#include "features/repairs/presentation/utils/repair_status_utils.h"

#include "core/theme/theme_colors.h"

namespace {

namespace V = ThemeColors::Palette::Vivid;

struct RepairStatusColour {
  const char* status;
  const QColor* colour;
};

QColor repairColourIn(std::initializer_list<RepairStatusColour> table, const QString& status) {
  for (const RepairStatusColour& row : table) {
    if (status == QLatin1String(row.status)) return *row.colour;
  }
  return V::kGrey500;
}

}  // namespace

namespace RepairStatusUtils {

QString label(const WireStatus<RepairJobStatus>& status) {
  const ShownStatus shown = StatusLooks::of(status);
  if (shown.known) return shown.label;
  QStringList words = status.wire().split(QLatin1Char('_'), Qt::SkipEmptyParts);
  for (QString& w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
  return words.join(QLatin1Char(' '));
}

QString label(const QString& status) { return label(WireStatus<RepairJobStatus>::fromWire(status)); }

QColor listColor(const QString& status) {
  return repairColourIn({{"received", &V::kBlue500},
                         {"diagnosing", &V::kPurple500},
                         {"in_progress", &V::kOrange500},
                         {"repaired", &V::kTeal500},
                         {"returned", &V::kGreen500},
                         {"cancelled", &V::kRed500}},
                        status);
}

QColor getStatusColor(const QString& status) {
  return repairColourIn({{"received", &V::kBlue500},
                         {"diagnosing", &V::kPurple500},
                         {"in_progress", &V::kOrange500},
                         {"repaired", &V::kGreen500},
                         {"delivered", &V::kTeal500},
                         {"cancelled", &V::kRed500}},
                        status.toLower());
}

QString ledgerLabel(const QString& status) {
  const QString s = status.toLower();
  static const std::pair<const char*, const char*> labels[] = {
      {"received", "Received"},       {"diagnosing", "Diagnosing"}, {"waiting_parts", "Waiting Parts"},
      {"in_progress", "In Progress"}, {"repaired", "Repaired"},     {"returned", "Returned"},
      {"cancelled", "Cancelled"}};
  for (const auto& [wire, text] : labels) {
    if (s == QLatin1String(wire)) return QString::fromLatin1(text);
  }
  return status.toUpper();
}

QColor ledgerColor(const QString& status) {
  return repairColourIn({{"received", &V::kBlue500},
                         {"diagnosing", &V::kPurple500},
                         {"waiting_parts", &V::kOrange500},
                         {"in_progress", &V::kDeepOrange500},
                         {"repaired", &V::kGreen500},
                         {"returned", &V::kTeal500},
                         {"cancelled", &V::kRed500}},
                        status.toLower());
}

}  // namespace RepairStatusUtils
