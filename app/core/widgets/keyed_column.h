#pragma once

// A column of widgets kept per record id. sync() keeps a record's widget while
// its look (every text and mark it shows) is the same, builds one for a new or
// changed record, drops the widget of a record that went and moves only the
// widgets out of place, so a change touches only what changed. A dropped
// widget goes after the current event: its own button may be the one clicked.
// For a short list of rich cards; a long list is a model and a view.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

class KeyedColumn : public QWidget {
 public:
  struct Row {
    QString key;
    QString look;
    std::function<QWidget*()> build;
  };
  explicit KeyedColumn(int spacing, QWidget* parent = nullptr);
  void sync(const QList<Row>& rows);
  void setSpacing(int spacing);
  [[nodiscard]] QWidget* widgetOf(const QString& key) const;
  [[nodiscard]] int count() const { return int(m_kept.size()); }

 private:
  struct Kept {
    QPointer<QWidget> widget;
    QString look;
  };
  QVBoxLayout* m_column;
  QHash<QString, Kept> m_kept;
};
