#pragma once

// "PHYSICAL CASH DENOMINATION AUDIT": the counted notes, highest first (a key
// that is no number counts as a note of 0 and goes last), with their total; a
// grid of four columns above 500 logical pixels, else two.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

class SessionDenominationsCard : public QWidget {
 public:
  struct Note {
    QString key;
    double value = 0;
    int count = 0;
  };

  SessionDenominationsCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                           QWidget* parent = nullptr);

  // The notes highest first, and their total.
  [[nodiscard]] static QList<Note> notes(const QMap<QString, int>& denominations);
  [[nodiscard]] static double total(const QList<Note>& notes);
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  // The tiles' texts in order: "Rs. 5000", "× 2 notes", "Rs. 10,000.00".
  [[nodiscard]] QList<QStringList> tileTexts() const { return m_texts; }
  [[nodiscard]] int columns() const { return m_columns; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);

  QLabel* m_total = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QWidget*> m_tiles;
  QList<QStringList> m_texts;
  int m_columns = 0;
};
