#pragma once

// The product page's period filter: the chip with the period's label (its
// cross back to "All Time"), the resolved range under it, and the period sheet
// the chip opens; "Custom Range" opens the calendar. The bar shows what the
// page holds and reports each choice through its callback.

#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppDateRangeChip;
class QLabel;

using DetailPeriodChange = std::function<void(const QString&, const std::optional<DateTimeRange>&)>;

class ProductDetailFilterBar : public QWidget {
 public:
  ProductDetailFilterBar(QString period, std::optional<DateTimeRange> range, bool isDark, DetailPeriodChange onChange,
                         QWidget* parent = nullptr);

  void setPeriod(const QString& period, const std::optional<DateTimeRange>& range);
  // Opens the period sheet over the window.
  void showDateRangePickerBottomSheet();

  [[nodiscard]] AppDateRangeChip* chip() const { return m_chip; }
  // The resolved range's line; hidden when there is none.
  [[nodiscard]] QLabel* rangeLine() const { return m_line; }
  [[nodiscard]] QWidget* rangeRow() const { return m_lineRow; }

 private:
  void refresh();

  QString m_period;
  std::optional<DateTimeRange> m_range;
  bool m_dark;
  DetailPeriodChange m_onChange;
  AppDateRangeChip* m_chip = nullptr;
  QWidget* m_lineRow = nullptr;
  QLabel* m_line = nullptr;
};

// One row of the period sheet: its icon and label, the chosen one tinted in the
// brand colour with a check mark.
class DetailPeriodRow : public QAbstractButton {
 public:
  DetailPeriodRow(QString key, const QString& label, LineIcon icon, bool selected, bool isDark, QWidget* parent);
  [[nodiscard]] const QString& key() const { return m_key; }
  [[nodiscard]] bool isSelected() const { return m_selected; }
  [[nodiscard]] QSize sizeHint() const override { return {320, 48}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_key;
  LineIcon m_icon;
  bool m_selected;
  bool m_dark;
};

// The sheet: "Select Date Range" over one row per period; a row closes it with its key.
class DetailPeriodSheet : public SurfacePanel {
 public:
  DetailPeriodSheet(const QString& selected, bool isDark);
  [[nodiscard]] QList<DetailPeriodRow*> rows() const { return m_rows; }

 private:
  QList<DetailPeriodRow*> m_rows;
};
