#pragma once

// "Daily Cashier Shifts & Handovers": the shifts of the shown business date,
// one painted row each (fixed row height, as tall as its rows), with state,
// hours, cash sales and how the cash came out. A row opens the shift's detail
// sheet with every figure of the shift.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <functional>

class FitListView;
class QLabel;
class QPushButton;

class ShiftListModel : public DrawerListModel<DrawerShiftModel> {
 public:
  using DrawerListModel::DrawerListModel;
  void setShifts(QList<DrawerShiftModel> shifts, QString currencySymbol) {
    setRows(std::move(shifts), std::move(currencySymbol));
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

class ShiftListCard : public QWidget {
 public:
  static constexpr int kRowHeight = 68;
  // Opens a shift's X report above its sheet (context: the sheet).
  using OpenXReport = std::function<void(QWidget* context, const QString& shiftId)>;

  ShiftListCard(QList<DrawerShiftModel> shifts, QString currencySymbol, bool isDark, QWidget* parent = nullptr,
                OpenXReport openXReport = {});

  // "1 Shift", "3 Shifts".
  [[nodiscard]] static QString countText(int count);
  // "9:05 AM → 5:40 PM", "9:05 AM (In progress)", "--" without an opening time.
  [[nodiscard]] static QString hoursText(const DrawerShiftModel& shift);
  // "h:mm a" in Sri Lanka time, or none.
  [[nodiscard]] static QString timeText(const std::optional<QDateTime>& time);
  // The line under the cash sales: "Float: ..." while open, else "Balanced",
  // "+Rs. 120.00" over, "-Rs. 120.00" short.
  [[nodiscard]] static QString outcomeText(const DrawerShiftModel& shift, const QString& currencySymbol);
  // The label of the shift's status row in capitals: "ACTIVE", "CLOSED" (a
  // suspended shift too), "FORCE CLOSED"; a status outside the table, its text.
  [[nodiscard]] static QString stateText(const DrawerShiftModel& shift);

  // Opens the detail sheet of one shift; returns at once.
  static void showShiftDetailSheet(QWidget* context, const DrawerShiftModel& shift, const QString& currencySymbol,
                                   bool isDark, OpenXReport openXReport = {});

  // The widget a shift's sheet belongs to: the sheet stays open while it lives
  // (a page that draws the list anew keeps the open sheet). The card itself when
  // none is given.
  void setSheetContext(QWidget* context) { m_sheetContext = context; }

  [[nodiscard]] QLabel* countChip() const { return m_count; }
  [[nodiscard]] FitListView* view() const { return m_view; }
  [[nodiscard]] ShiftListModel* model() const { return m_model; }

 private:
  QString m_symbol;
  bool m_dark;
  OpenXReport m_openXReport;
  QPointer<QWidget> m_sheetContext;
  QLabel* m_count = nullptr;
  FitListView* m_view = nullptr;
  ShiftListModel* m_model = nullptr;
};

// The sheet's content: "Shift #2 (X-Report)", the figures as label and value
// rows, notes, the force-close reason and, for every status, the button to the
// shift's full X report.
class ShiftDetailSheet : public QWidget {
 public:
  ShiftDetailSheet(const DrawerShiftModel& shift, const QString& currencySymbol, bool isDark,
                   ShiftListCard::OpenXReport openXReport = {});

  // One line: the label at the left, the value at the right.
  static QWidget* rowItem(const QString& label, const QString& value, bool isDark, bool bold = false,
                          const QColor& color = {});
  // The value shown for a label, or none when the row is not there.
  [[nodiscard]] std::optional<QString> valueOf(const QString& label) const;
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QPushButton* xReportButton() const { return m_xReport; }

 private:
  QPushButton* m_close = nullptr;
  QPushButton* m_xReport = nullptr;
};
