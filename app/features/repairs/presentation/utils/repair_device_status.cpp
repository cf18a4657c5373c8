#include "features/repairs/presentation/utils/repair_device_status.h"

#include "core/theme/theme_colors.h"

#include <algorithm>
#include <optional>

namespace RepairDeviceStatus {

namespace V = ThemeColors::Palette::Vivid;

const QList<Row>& table() {
  static const QList<Row> rows{
      {"received", V::kBlue500, 1},         {"diagnosing", V::kPurple500, 2},
      {"under_repair", V::kOrange500, 3},   {"in_progress", V::kOrange500, 0},
      {"in_transit", V::kDeepOrange500, 0}, {"outsourced", V::kIndigo500, 0},
      {"repaired", V::kTeal500, 4},         {"ready_for_delivery", V::kGreen500, 5},
      {"delivered", V::kGreen500, 6},       {"non_repairable", V::kRedAccent, 0},
      {"cancelled", V::kRed500, 7},
  };
  return rows;
}

QString label(const QString& status) { return status.toUpper().replace(QLatin1Char('_'), QLatin1Char(' ')); }

QColor color(const QString& status) {
  const QString key = status.toLower();
  for (const Row& row : table()) {
    if (key == QLatin1String(row.value)) return row.color;
  }
  return V::kGrey500;
}

QStringList menuValues() {
  QList<Row> offered;
  for (const Row& row : table()) {
    if (row.menuOrder > 0) offered.append(row);
  }
  std::sort(offered.begin(), offered.end(), [](const Row& a, const Row& b) { return a.menuOrder < b.menuOrder; });
  QStringList out;
  for (const Row& row : offered) out << QString::fromLatin1(row.value);
  return out;
}

QString shown(const QString& status, const std::optional<QString>& itemStatus) {
  return itemStatus && !itemStatus->isEmpty() ? *itemStatus : status;
}

}  // namespace RepairDeviceStatus
