#pragma once

// The dates of a document preview in two equal columns, each a small muted
// label over its value: the issue date and time, and the date the document runs
// to (an invoice's due date, a quotation's expiry) or a text for none.

#include <QDateTime>
#include <QFrame>
#include <QString>

#include <optional>

class DocumentHeaderCard : public QFrame {
 public:
  struct Column {
    QString label;
    QString value;
  };

  DocumentHeaderCard(Column left, Column right, bool isDark, QWidget* parent = nullptr);

  // "ISSUED": the issue date, else the creation date, else now, in Sri Lanka time,
  // "MMM dd, yyyy, hh:mm a".
  [[nodiscard]] static Column issued(const std::optional<QDateTime>& issueDate,
                                     const std::optional<QDateTime>& createdAt, const QDateTime& now);
  // The label with the date in Sri Lanka time, "MMM dd, yyyy", or `none` without one.
  [[nodiscard]] static Column dateColumn(const QString& label, const std::optional<QDateTime>& date,
                                         const QString& none);

  // "label=value" per column.
  [[nodiscard]] QStringList shownColumns() const { return m_shown; }

 private:
  QWidget* headerInfo(const Column& column, bool isDark);

  QStringList m_shown;
};
