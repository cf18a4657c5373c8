#pragma once

// The profit-and-loss statement: the income lines up to the revenue band, the
// cost lines up to the expense band, the tax figures, and beside it (from 700
// pixels of width, 3 : 2) or under it the net result panel: the net profit or
// loss in green or red, the margin, a one-line verdict and a three-line
// summary. Most lines lead to the list behind the figure for the tab's dates.

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class PLLinkRow;
class QBoxLayout;

class PLTableCard : public QWidget {
 public:
  // `onLink` goes to a line's list.
  PLTableCard(bool dark, std::function<void(const QString&)> onLink, QWidget* parent = nullptr);

  void setData(const PLCardData& data);

  [[nodiscard]] bool sideBySide() const { return m_sideBySide; }
  // The statement's lines in order (label and amount text), headings and bands
  // included.
  [[nodiscard]] QStringList lineTexts() const;
  [[nodiscard]] PLLinkRow* line(const QString& label) const;
  // The net panel's figure, margin and verdict.
  [[nodiscard]] QString netText() const;
  [[nodiscard]] QString marginText() const;
  [[nodiscard]] QString verdictText() const;
  [[nodiscard]] QColor netColor() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void placeHalves();

  bool m_dark;
  std::function<void(const QString&)> m_onLink;
  PLCardData m_data;
  bool m_built = false;
  bool m_sideBySide = false;
  QWidget* m_card;
  QWidget* m_body = nullptr;
  QBoxLayout* m_halves = nullptr;
  QWidget* m_statement = nullptr;
  QWidget* m_net = nullptr;
  QStringList m_lines;
  QString m_netText;
  QString m_marginText;
  QString m_verdict;
};
