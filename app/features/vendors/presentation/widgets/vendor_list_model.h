#pragma once

// The supplier directory's rows: one list model over the shown suppliers (plus
// a last paging row while more pages exist), and the delegate that paints each
// as a VendorTableRow (from 600 px) or a VendorCard (narrower). Row numbers
// count down: the row at i of n shows n - i, read from the count when painted.

#include "features/vendors/data/models/vendor_model.h"

#include "core/widgets/list_row_swipe.h"
#include "core/widgets/paged_rows_model.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

class VendorListModel : public PagedRowsModel<VendorModel> {
  Q_OBJECT

 public:
  enum Role { VendorIdRole = Qt::UserRole + 1, RowNumberRole, LoadingRowRole };

  explicit VendorListModel(QObject* parent = nullptr)
      : PagedRowsModel(QStringLiteral("Loading more suppliers"), parent) {}

  // Takes the list; one that extends the held one (a next page) is inserted as
  // new rows, anything else resets the model.
  void setVendors(const QList<VendorModel>& vendors, bool hasMore) { setRecords(vendors, hasMore); }
  [[nodiscard]] int vendorCount() const { return recordCount(); }
  [[nodiscard]] const VendorModel& vendorAt(int row) const { return recordAt(row); }

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

struct VendorPaintStyle {
  bool isDark = false;
  QString symbol = QStringLiteral("Rs.");
  bool canDelete = false;
};

// The wide form's row card: "n.", the initial's square and the name, the
// contact person, phone and e-mail, the address and the outstanding chip.
struct VendorTableRow {
  static constexpr int kHeight = 68;
  static void paint(QPainter& p, const QRect& rect, const VendorModel& vendor, int rowNumber,
                    const VendorPaintStyle& style, bool hovered, bool focused);
  // The column rectangles inside a row's content rectangle, number slot first.
  static QList<QRect> columns(const QRect& content);
};

// The narrow form's card.
struct VendorCard {
  static int height(const VendorModel& vendor);
  static void paint(QPainter& p, const QRect& rect, const VendorModel& vendor, int rowNumber,
                    const VendorPaintStyle& style, bool hovered, bool focused, int dragOffset);
};

// The table's header row: "No.", "Supplier Name", "Contact Person", "Contact
// Info", "Address", "Outstanding".
class VendorTableHeader : public QWidget {
 public:
  explicit VendorTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QStringList headings();
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};

class VendorRowDelegate : public QStyledItemDelegate, public RowDrag {
 public:
  explicit VendorRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setStyle(VendorPaintStyle style) { m_style = std::move(style); }
  [[nodiscard]] const VendorPaintStyle& style() const { return m_style; }
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  VendorPaintStyle m_style;
  bool m_wide = true;
};
