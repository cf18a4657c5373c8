#pragma once

// The scan button inside a field's right end: a small rounded square with a
// scanner mark, "Scan" to assistive technology; a tap runs its operation.

#include <QPushButton>

#include <functional>

class RepairScannerSuffix : public QPushButton {
 public:
  RepairScannerSuffix(std::function<void()> onTap, bool isDark, QWidget* parent = nullptr);
};
