#pragma once

// Chips in rows that wrap at the width they are given, each row left-aligned
// (a form's tags, a section's choices). A filter row beside other controls asks
// for its chips on one line and wraps only when it is given less: no chip is
// ever cut at the edge.

#include <QLayout>
#include <QList>

class ChipFlow : public QLayout {
 public:
  explicit ChipFlow(int spacing);
  ~ChipFlow() override;

  // The size hint is the chips on one line (else the widest chip).
  void setPrefersOneLine(bool oneLine);

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override;
  [[nodiscard]] QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  [[nodiscard]] Qt::Orientations expandingDirections() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSize() const override;

 private:
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> m_items;
  int m_spacing;
  bool m_oneLine = false;
};
