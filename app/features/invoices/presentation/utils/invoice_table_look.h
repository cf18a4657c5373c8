#pragma once

// How the wide invoice list draws its table: the header band above the rows and
// each row as a card of the card table. The documents feature owns that table
// (the documents hub shows it); the wiring hands its look to the list screen.

#include <QString>

class InvoiceModel;
class QPainter;
class QRect;
class QWidget;

// What a row is painted with besides its invoice.
struct InvoiceRowPaint {
  InvoiceRowPaint() {}
  bool isDark = false;
  QString symbol;
  int rowNumber = 1;
  bool hovered = false;
  bool focused = false;
};

class InvoiceTableLook {
 public:
  virtual ~InvoiceTableLook() = default;
  [[nodiscard]] virtual QWidget* buildHeader(bool isDark, QWidget* parent) const = 0;
  // The height of a row, the gap below it included.
  [[nodiscard]] virtual int rowHeight() const = 0;
  virtual void paintRow(QPainter& painter, const QRect& rect, const InvoiceModel& invoice,
                        const InvoiceRowPaint& how) const = 0;
  // The full amount a row shows shortened (from a million up), else empty.
  [[nodiscard]] virtual QString amountTip(const InvoiceModel& invoice, const QString& symbol) const = 0;
};
