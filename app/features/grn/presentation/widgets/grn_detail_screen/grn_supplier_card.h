#pragma once

// The supplier and receipt card of a goods received note's detail: the heading
// "Supplier / Vendor" with the note's status chip above the card, then the
// supplier's name, contact, phone and address, the supplier's bill, the receipt
// time, the units received and the total cost, the day it was paid and, with
// several branches, the receiving location with its type.

#include <QString>
#include <QWidget>

struct GrnModel;

class GrnSupplierCard : public QWidget {
 public:
  GrnSupplierCard(const GrnModel& grn, bool isDark, const QString& currencySymbol, bool multiBranch,
                  QWidget* parent = nullptr);

  // A caption over its value (the labels are in capitals).
  static QWidget* infoItem(const QString& label, const QString& value, bool isDark, QWidget* parent,
                           bool isPrimary = false);
  // The status as it came: red for "CANCELLED", amber for "DRAFT", green for the rest.
  static QWidget* buildStatusChip(const GrnModel& grn, bool isDark, QWidget* parent);
};
