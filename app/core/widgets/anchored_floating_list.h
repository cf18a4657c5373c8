#pragma once

// A list that floats below a control (a drop-down's suggestions): a child widget
// of the control's window, never a window of its own, drawn above the page at a
// fixed distance below the control's top edge and as wide as the control (a
// fallback width while it measures nothing). It follows the
// control when the window or the page moves it, and hides while the control is
// not on screen. From top to bottom: the header rows the owner adds, the list
// view (as high as its rows, within the height limit), the rows shown below the
// list, and the footer. The owner gives the model and the delegate.

#include <QPointer>
#include <QWidget>

class QListView;
class QVBoxLayout;

class AnchoredFloatingList final : public QWidget {
  Q_OBJECT

 public:
  // Placed `offsetY` below `anchor`'s top edge, at most `maxHeight` high.
  AnchoredFloatingList(QWidget* anchor, int offsetY, int maxHeight, int fallbackWidth);
  ~AnchoredFloatingList() override;

  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] QWidget* anchor() const { return m_anchor.data(); }
  void addHeader(QWidget* row);
  void addBelowList(QWidget* row);
  void addFooter(QWidget* row);

  // Places and sizes it again (after its rows changed).
  void relayout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> m_anchor;
  int m_offsetY;
  int m_maxHeight;
  int m_width;
  QVBoxLayout* m_header;
  QListView* m_list;
  QVBoxLayout* m_below;
  QVBoxLayout* m_footer;
  QList<QPointer<QObject>> m_watched;
};
