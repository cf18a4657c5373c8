#pragma once

// A list view for lists that sit inside a page's scroll area: every row has the
// same fixed height, the view is exactly as tall as its rows and never scrolls
// by itself, so the page scrolls and a paint touches only the rows in view. A
// click, Enter or Space on a row reports that row; each row's accessible text
// comes from the model's Qt::AccessibleTextRole.

#include <QListView>

#include <functional>

class FitListView : public QListView {
 public:
  FitListView(int rowHeight, const QString& accessibleName, QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  void setOnActivated(std::function<void(int row)> onActivated) { m_onActivated = std::move(onActivated); }
  [[nodiscard]] int rowHeight() const { return m_rowHeight; }
  // Every row this high from now on (the delegate's size hint reads it).
  void setRowHeight(int rowHeight);
  // The rectangle of a row in the view's own coordinates (for tests and the delegate).
  [[nodiscard]] QRect rowRect(int row) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void fitHeight();

  int m_rowHeight;
  std::function<void(int row)> m_onActivated;
};
