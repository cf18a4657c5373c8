/*
 * Matches a list of rows against the widgets kept from the last call, by key and look. sync()
 * first sorts widgets into kept and dropped, then takes out the dropped ones, and only then puts
 * the rest in order, so layout positions line up with row positions.
 */
#include "core/widgets/keyed_column.h"

#include <QVBoxLayout>

#include <utility>

KeyedColumn::KeyedColumn(int spacing, QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this)) {
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(spacing);
}

void KeyedColumn::setSpacing(int spacing) { m_column->setSpacing(spacing); }

QWidget* KeyedColumn::widgetOf(const QString& key) const { return m_kept.value(key).widget.data(); }

void KeyedColumn::sync(const QList<Row>& rows) {
  QHash<QString, Kept> gone = std::exchange(m_kept, {});
  QList<QWidget*> dropped;
  QList<QWidget*> order;
  order.reserve(rows.size());
  for (const Row& row : rows) {
    Kept kept = gone.take(row.key);
    if (!kept.widget || kept.look != row.look) {
      if (kept.widget) dropped.append(kept.widget);
      kept = Kept{row.build(), row.look};
    }
    order.append(kept.widget);
    m_kept.insert(row.key, kept);
  }
  for (const Kept& kept : std::as_const(gone)) {
    if (kept.widget) dropped.append(kept.widget);
  }
  for (QWidget* widget : std::as_const(dropped)) {
    m_column->removeWidget(widget);
    widget->hide();
    widget->setParent(nullptr);  // out of the page's children at once
    widget->deleteLater();
  }
  // Positions before i are already right. From A, B, C to C, A, B only C moves; A and B then
  // match.
  for (int i = 0; i < order.size(); ++i) {
    QLayoutItem* at = m_column->itemAt(i);
    if (at && at->widget() == order[i]) continue;
    m_column->removeWidget(order[i]);
    m_column->insertWidget(i, order[i]);
    order[i]->show();
  }
  setVisible(!order.isEmpty());
}
