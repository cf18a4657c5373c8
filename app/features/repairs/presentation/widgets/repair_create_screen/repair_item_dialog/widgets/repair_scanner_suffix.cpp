#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

RepairScannerSuffix::RepairScannerSuffix(std::function<void()> onTap, bool isDark, QWidget* parent)
    : QPushButton(parent) {
  setObjectName(QStringLiteral("repairScannerSuffix"));
  setFlat(true);
  setFixedSize(32, 32);
  setIcon(LineIcons::icon(LineIcon::qrScanner, isDark ? Tokens::dark().brand : Tokens::light().brand, 18));
  setIconSize(QSize(18, 18));
  setToolTip(QStringLiteral("Scan"));
  setAccessibleName(QStringLiteral("Scan"));
  setCursor(Qt::PointingHandCursor);
  connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}
