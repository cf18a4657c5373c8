#pragma once

// Counting the till by bills: one row per note with a count that is stepped with
// minus and plus or typed (digits only, at most 9 of them, so 150000 fits), the
// row's amount, and the total at the top. After every change made through it the
// owner gets the counts, in display order and only those above 0; nothing is
// reported at creation. Amounts are worked in whole cents.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Note value as a whole number ("5000") -> count, in display order.
using DenominationCounts = QList<QPair<QString, double>>;

class DenominationEntryWidget : public QWidget {
 public:
  using OnChanged = std::function<void(const DenominationCounts&)>;

  DenominationEntryWidget(const DenominationCounts& initialValues, OnChanged onChanged, QString currencySymbol,
                          QList<int> denominations, bool isDark, QWidget* parent = nullptr);

  // 5000, 1000, 500, 100, 50, 20, 10: the notes the shift counts use.
  [[nodiscard]] static const QList<int>& standardNotes();
  // The sum of note times count, in cents; a key that is no number counts as 0.
  [[nodiscard]] static qint64 totalCentsOf(const DenominationCounts& counts);
  // The steppers keep a count within 0 to this; a typed count is not limited.
  static constexpr qint64 kMaxStep = 99999;

  // The counts above 0, in display order.
  [[nodiscard]] DenominationCounts getValuesMap() const;
  [[nodiscard]] qint64 computeTotalCents() const;
  void stepCount(int denomination, int delta);

  [[nodiscard]] QLineEdit* countField(int denomination) const { return m_rows.value(denomination).count; }
  [[nodiscard]] QPushButton* minusButton(int denomination) const { return m_rows.value(denomination).minus; }
  [[nodiscard]] QPushButton* plusButton(int denomination) const { return m_rows.value(denomination).plus; }
  [[nodiscard]] QLabel* rowAmountLabel(int denomination) const { return m_rows.value(denomination).amount; }
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  // The controls in reading order (count fields first in each row), for the
  // owner's keyboard order.
  [[nodiscard]] QList<QWidget*> focusOrder() const;

 private:
  struct Row {
    QWidget* frame = nullptr;
    QPushButton* minus = nullptr;
    QLineEdit* count = nullptr;
    QPushButton* plus = nullptr;
    QLabel* amount = nullptr;
  };
  [[nodiscard]] qint64 countOf(int denomination) const;
  void onCountChanged();
  void render();

  OnChanged m_onChanged;
  QString m_symbol;
  QList<int> m_denominations;
  bool m_dark;
  QMap<int, Row> m_rows;
  QLabel* m_total = nullptr;
};
