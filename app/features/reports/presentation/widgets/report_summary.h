#pragma once

// The figures above a report's rows: one tile per summary entry in the order
// received, its name as a label over its value (grouped, without a currency),
// a column per 220 pixels of width, one to four. An empty summary shows nothing.

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class ResponsiveGridRow;

class ReportSummary : public QWidget {
 public:
  static constexpr int kTileWidth = 220;

  explicit ReportSummary(bool isDark, QWidget* parent = nullptr);

  void setSummary(const QList<QPair<QString, QJsonValue>>& summary);
  [[nodiscard]] ResponsiveGridRow* grid() const { return m_grid; }
  // The tiles' label and value texts, in order.
  [[nodiscard]] QList<QPair<QString, QString>> shownTiles() const;

 private:
  bool m_dark;
  ResponsiveGridRow* m_grid = nullptr;
  QList<QPair<QString, QString>> m_shown;
};
