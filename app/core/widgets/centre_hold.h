#pragma once

// A page's content centred in its height by a stretch above it and one below
// keeps its top while it grows or shrinks by itself (a strength meter or an
// error line appearing): only what is under the new line moves, so the field
// being typed in stays under the pointer. The content is centred again when the
// area it is seen in is resized, or on recentre() (the page showed another step);
// it holds only once the layouts that set off have run (a page just shown
// settles in the middle first).

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QBoxLayout;
class QSpacerItem;
class QWidget;

class CentreHold : public QObject {
 public:
  // `column`'s first item is the stretch above the content; `area` is what the
  // column is seen through (a scroll area's viewport). The hold lives as long
  // as the column's widget.
  CentreHold(QBoxLayout* column, QWidget* area);

  // Centred again now, and held again once that has settled.
  void recentre();
  // Whether the top is held where it was.
  [[nodiscard]] bool isHeld() const { return m_held; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();
  // Centred as the stretches place it until the layouts it sets off have run.
  void settle();

  QBoxLayout* m_column;
  QSpacerItem* m_above;
  QPointer<QWidget> m_area;
  QSize m_areaSize;
  bool m_held = false;
  bool m_settled = false;
  QTimer m_settle;
};
