#pragma once

// A help sentence shown as a tooltip over a widget once the pointer has rested
// on it, or a press has been held, for 450 ms, then kept for 4 s. The widget's
// own tooltip stays unset; its accessible description carries the sentence.

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

class HelpTip : public QObject {
 public:
  static constexpr int kDelayMs = 450;
  static constexpr int kShowMs = 4000;

  // Watches each of the targets (the first is where the tip stands).
  HelpTip(QString text, QList<QWidget*> targets, QObject* parent);

  [[nodiscard]] const QString& text() const { return m_text; }
  // The wait before the tip shows; running while the pointer rests or a press is held.
  [[nodiscard]] QTimer* delay() const { return m_delay; }
  // Shows the tip now, as the wait's end does.
  void show();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString m_text;
  QList<QWidget*> m_targets;
  QTimer* m_delay;
};
