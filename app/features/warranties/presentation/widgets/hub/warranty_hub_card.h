#pragma once

// The hub's row of five key figures (total, pending, approved, resolved,
// defective stock), each a chip of its colour with a badge of the count,
// scrolled sideways when the row is wider than the page. Not pressable.

#include <QWidget>

// The five figures, counted over the loaded claims.
struct WarrantyHubFigures {
  int total = 0;
  int pending = 0;
  int approved = 0;
  int resolved = 0;
  int defectiveStock = 0;
};

class WarrantyHubCard : public QWidget {
  Q_OBJECT

 public:
  explicit WarrantyHubCard(bool isDark, QWidget* parent = nullptr);
  void setFigures(const WarrantyHubFigures& figures);
  // The chips' accessible names in order ("Total Claims: 45", ...).
  [[nodiscard]] QStringList chipTexts() const;

 private:
  QList<QWidget*> m_chips;
};
