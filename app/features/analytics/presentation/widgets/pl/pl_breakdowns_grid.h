#pragma once

// The status blocks of the profit-and-loss tab: point-of-sale bills, invoices,
// repair jobs and the quotation pipeline, as the user's gates allow, each count
// a link to its filtered list for the tab's dates. Above 800 pixels of width
// they stand in one row of equal shares, else stacked; without a block the grid
// takes no room.

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class PLLinkRow;
class QBoxLayout;

class PLBreakdownsGrid : public QWidget {
 public:
  PLBreakdownsGrid(bool dark, std::function<void(const QString&)> onLink, QWidget* parent = nullptr);

  void setData(const PLCardData& data);

  [[nodiscard]] QStringList blockTitles() const;
  [[nodiscard]] bool inOneRow() const { return m_oneRow; }
  [[nodiscard]] QList<QWidget*> blocks() const { return m_blocks; }
  [[nodiscard]] PLLinkRow* row(const QString& blockTitle, const QString& label) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void placeBlocks();

  bool m_dark;
  std::function<void(const QString&)> m_onLink;
  PLCardData m_data;
  bool m_built = false;
  bool m_oneRow = false;
  QBoxLayout* m_layout;
  QList<QWidget*> m_blocks;
};
