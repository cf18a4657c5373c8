#pragma once

// The frame of a screen that lists records of one kind (the customers, the
// catalogue, and the screens to come): the page for a user without the right to
// see the list, and the list itself as one view over a model, each row a card
// its delegate paints, asking for the next page once it is scrolled within
// kPagingReach of its end (a wheel turn over a list too short to scroll asks
// too). The screen adds its app bar, search and filters, its state pages and
// its floating buttons around them.

#include <QWidget>

#include <functional>

class ProviderContainer;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;

class RecordListScreen : public QWidget {
 public:
  // Pixels before the end of the list at which the next page is asked for.
  static constexpr int kPagingReach = 200;

 protected:
  explicit RecordListScreen(QWidget* parent = nullptr);

  // The app bar "Access Denied", then the icon, "Access Denied" and the line,
  // centred, added to the screen's own vertical layout.
  void buildDeniedPage(ProviderContainer& container, QWidget* icon, const QString& line, bool isDark);

  // Sets the view up as the record list over the model, painted by the
  // delegate (a card list, one row selected at a time); `nextPage` runs when
  // the list is near its end.
  void setUpRecordList(QListView* view, const QString& objectName, const QString& accessibleName,
                       QAbstractItemModel* model, QAbstractItemDelegate* delegate, std::function<void()> nextPage);
  // Asks for the next page if the list is near its end now.
  void checkPaging();
  // Whether the width now asks for the other form of the list (the wide one
  // from tablet widths up); `wide` follows it.
  bool widthChangesForm(bool& wide) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListView* m_recordList = nullptr;
  std::function<void()> m_nextPage;
};
