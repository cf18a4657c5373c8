#pragma once

// One row card of a card table: the number slot with the row number, the cells by
// their flexes and alignments, and the trailing element (or an empty slot).

#include "core/widgets/swipeable_card.h"

#include <QList>
#include <QPen>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

struct AppCardTableRowOptions {
  QList<QWidget*> cells{};            // taken over by the row
  QList<int> flexes{};                // at least as many as cells
  QList<Qt::Alignment> alignments{};  // missing entries: left-centred
  bool isDark = false;
  int rowNumber = 1;
  std::function<void()> onTap{};
  std::function<void()> onDelete{};
  bool enableSwipeToDelete = false;
  std::optional<QString> swipeKey{};  // the text form of the row's identity
  int trailingWidth = 0;
  QWidget* trailing = nullptr;  // taken over by the row
  std::optional<QPen> border{};
};

class AppCardTableRow : public SwipeableCard {
  Q_OBJECT

 public:
  explicit AppCardTableRow(AppCardTableRowOptions options, QWidget* parent = nullptr);

  [[nodiscard]] int rowNumber() const { return m_rowNumber; }
  // Renumbers a row kept in place when rows above or below it came or went.
  void setRowNumber(int number);

 private:
  int m_rowNumber;
  QLabel* m_number = nullptr;
};
