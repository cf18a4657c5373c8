#pragma once

// The scan button inside a field's right end: a small rounded square with a
// scanner mark, "Scan" to assistive technology; a tap (or Space) runs its
// operation. Painted itself, so the application's button look does not apply.

#include <QAbstractButton>

#include <functional>

class RepairScannerSuffix : public QAbstractButton {
 public:
  RepairScannerSuffix(std::function<void()> onTap, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {32, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};
