#pragma once

// A list of rich cards inside a page that scrolls as one piece (the receipt's
// lines, a new transfer's lines): the delegate paints every card and gives
// its height, the view is exactly as tall as its rows and never scrolls by
// itself, and only the cards on screen (within the enclosing scroll area's
// view, with a margin) carry their editor, the card's real controls, opened as
// persistent editors over the painted card. Scrolling opens the editors of the
// cards that come on screen and closes those that leave, so a list of hundreds
// of cards holds only a screenful of widgets. A card's editor is made by the
// delegate (createEditor) and brought up to date in setEditorData.

#include <QListView>
#include <QPointer>
#include <QSet>

class QScrollArea;

class OnScreenEditorList : public QListView {
  Q_OBJECT

 public:
  // Pixels above and below the scroll area's view in which editors stay open.
  static constexpr int kMargin = 200;

  explicit OnScreenEditorList(const QString& accessibleName, QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  // The rows whose editors are open now.
  [[nodiscard]] QList<int> openRows() const;
  // The editor of the row, or none while it is off screen.
  [[nodiscard]] QWidget* editorOf(int row) const;
  // Lays the rows out again and sizes the view to them (after a row's height
  // changed), then opens and closes editors.
  void refit();

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void watchScrollArea();
  void syncEditors();
  [[nodiscard]] int contentHeight() const;

  QPointer<QScrollArea> m_area;
  // The area's viewport, watched for its resizes: compared as an object, since
  // its events still come while the area around it is being destroyed.
  QPointer<QWidget> m_areaViewport;
  QSet<int> m_open;
  bool m_syncQueued = false;
  int m_height = 0;
  bool m_painted = false;  // the first frame shows the painted cards; their editors come right after  // the rows'
                           // height at the last refit, which sizes the view
};
