#pragma once

// The progress strip of a document create flow: one fully rounded bar per page,
// side by side at equal width with a small gap, each in the accent colour up to
// the current page and in a muted grey after it (the line grey, or the deeper
// grey of an inactive track).

#include <QStringList>
#include <QWidget>

#include <vector>

class FlowProgressBars : public QWidget {
 public:
  FlowProgressBars(int pages, bool isDark, QWidget* parent = nullptr, bool trackGrey = false);

  void setCurrentStep(int step);
  // "blue" or "grey" per bar.
  [[nodiscard]] QStringList colors() const;

 private:
  bool m_dark;
  bool m_trackGrey;
  int m_step = 0;
  std::vector<QWidget*> m_bars;
};
