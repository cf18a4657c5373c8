#pragma once

// One tab of the workshop queue: a list model over the tab's jobs and the
// delegate that paints each job as a card (number and status chip, location
// chips, the first device, the client and the tab's action). The card's
// action button takes its own click; a click elsewhere opens the job.

#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/workshop_queue_rules.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include <utility>

class WorkshopQueueModel : public QAbstractListModel {
  Q_OBJECT

 public:
  WorkshopQueueModel(WorkshopQueue::Tab tab, QObject* parent = nullptr) : QAbstractListModel(parent), m_tab(tab) {}

  // The tab's jobs: those of `all` at `rows`, in that order. The rows are laid
  // out again only when they change.
  void setJobs(const QList<RepairModel>& all, const QList<int>& rows);
  [[nodiscard]] const RepairModel& jobAt(int row) const { return m_all.at(m_rows.at(row)); }
  [[nodiscard]] WorkshopQueue::Tab tab() const { return m_tab; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  // The display and accessible texts: number, status, device, client, action.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  WorkshopQueue::Tab m_tab;
  QList<RepairModel> m_all;  // shared with the queue's list, not copied
  QList<int> m_rows;
};

class WorkshopQueueDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;

  explicit WorkshopQueueDelegate(bool isDark, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), m_dark(isDark) {}

  // The action's rectangle in a row's rectangle (a tag's too).
  [[nodiscard]] QRect actionRect(const QRect& row, const QModelIndex& index) const;
  // Whether the last release landed on the action button (then cleared): the
  // card does not open under it.
  bool takeActionHit() { return std::exchange(m_actionHit, false); }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void actionClicked(const QModelIndex& index);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  // The card's fonts, and the widths of the texts cards repeat (status chips,
  // branch chips, actions), each made once.
  const QFont& font(int size, int weight) const;
  int textWidth(int size, int weight, const QString& text) const;

  bool m_dark;
  bool m_actionHit = false;
  mutable QHash<int, QFont> m_fonts;
  mutable QHash<int, QHash<QString, int>> m_widths;
};
