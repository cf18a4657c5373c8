#pragma once

// How a document list draws its wide form: the header band above the rows and
// each row as a card of the card table. The documents feature owns those tables
// (the documents hub shows them); the wiring hands a kind's look to its list
// screen, so the list feature never reaches into another feature's widgets.

#include <QString>

class QPainter;
class QRect;
class QWidget;

// What a row is painted with besides its record.
struct DocumentRowPaint {
  DocumentRowPaint() {}
  bool isDark = false;
  QString symbol;
  int rowNumber = 1;
  bool hovered = false;
  bool focused = false;
};

template <class Record>
class DocumentTableLook {
 public:
  virtual ~DocumentTableLook() = default;
  [[nodiscard]] virtual QWidget* buildHeader(bool isDark, QWidget* parent) const = 0;
  // The height of a row, the gap below it included.
  [[nodiscard]] virtual int rowHeight() const = 0;
  virtual void paintRow(QPainter& painter, const QRect& rect, const Record& record,
                        const DocumentRowPaint& how) const = 0;
  // The full amount a row shows shortened (from a million up), else empty.
  [[nodiscard]] virtual QString amountTip(const Record& record, const QString& symbol) const = 0;
};
