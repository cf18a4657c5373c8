#pragma once

// Layout views that follow the window's device type (core/utils/responsive_utils.h)
// and rebuild or re-lay out whenever the window is resized.

#include "core/utils/responsive_utils.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Shows the view of one of its builders, chosen by device type: tablet landscape
// falls back to tablet, desktop to tablet landscape and then tablet. The view is
// built again when the chosen builder changes.
class ResponsiveLayout : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(QWidget* context)>;

  ResponsiveLayout(Builder mobile, Builder tablet, Builder tabletLandscape = {}, Builder desktop = {},
                   QWidget* parent = nullptr);
  ~ResponsiveLayout() override;

  [[nodiscard]] QWidget* currentView() const { return m_current; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const Builder* chooseBuilder() const;
  void refresh();
  void watchWindow();

  Builder m_mobile, m_tablet, m_tabletLandscape, m_desktop;
  const Builder* m_chosen = nullptr;
  QPointer<QWidget> m_current;
  QPointer<QWidget> m_watchedWindow;
};

// Centres a page body at the top within a maximum width and side margins: the
// device type's values unless given. With compactMonitor on and a compact
// monitor, the child fills the width with only the given padding. While the
// child's height follows its width (wrapping texts, flowing chips), the
// wrapper's size policy says so too: a scroll area asks a content for its
// height at the width it gives only then.
struct ResponsiveContentOptions {
  std::optional<int> maxWidth;
  std::optional<QMargins> padding;
  bool compactMonitor = false;
};

class ResponsiveContentWrapper : public QWidget {
  Q_OBJECT

 public:
  using Options = ResponsiveContentOptions;

  explicit ResponsiveContentWrapper(QWidget* child, Options options = {}, QWidget* parent = nullptr);

  [[nodiscard]] QWidget* child() const { return m_child; }
  // New limits (a page whose maximum width follows its own width classes).
  void setOptions(Options options);
  // Where the child goes inside a rectangle of this size, for this window size.
  [[nodiscard]] QRect childRect(QSize available, QSize windowSize) const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void place();
  // The size policy's height-for-width flag set to the child's.
  void followChildHeightForWidth();
  [[nodiscard]] QMargins effectivePadding(QSize windowSize) const;

  QPointer<QWidget> m_child;
  Options m_options;
};

// Equal-width cells: the device type's column count (or the given one). With
// more than one column the children flow left to right and wrap; with one they
// stack at full width. Spacing between cells, rowSpacing between rows.
class ResponsiveGridRow : public QWidget {
  Q_OBJECT

 public:
  ResponsiveGridRow(QList<QWidget*> children, int spacing = 16, int rowSpacing = 16,
                    std::optional<int> columns = std::nullopt, QWidget* parent = nullptr);

  // The columns by the available width instead (a card's least width, say);
  // none: back to the device type's or the given count.
  void setColumnsForWidth(std::function<int(int width)> columnsFor);
  // The cells of a row take the row's height (cards of one height a row).
  void setEvenRows(bool even);

  [[nodiscard]] int columnCount() const;
  // The columns a width gives.
  [[nodiscard]] int columnCountFor(int width) const;
  // A new column count (none: the device type's).
  void setColumns(std::optional<int> columns);
  [[nodiscard]] const QList<QPointer<QWidget>>& cells() const { return m_children; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Lays the cells out in the width; applies the geometry when asked; returns the height.
  int layoutCells(int width, bool apply) const;

  QList<QPointer<QWidget>> m_children;
  int m_spacing;
  int m_rowSpacing;
  std::optional<int> m_columns;
  std::function<int(int)> m_columnsFor;
  bool m_evenRows = false;
};
