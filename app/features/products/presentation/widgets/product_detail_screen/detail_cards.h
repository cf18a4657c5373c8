#pragma once

// The product page's figure cards: the figure tile (StatBox) they are built
// from, the stock card, the owners' margin card, the insights and the scale
// setup. Each is built from the records it is given and fetches nothing.

#include "features/products/data/models/product_model.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "core/widgets/line_icon.h"
#include "core/widgets/tint_panel.h"

#include <QList>
#include <QString>

#include <functional>

class InvoiceModel;
class QuotationModel;
struct WarrantyClaimModel;
class QBoxLayout;
class QLabel;
class QPushButton;

namespace DetailUi {
// The theme's shade of a figure's tone.
[[nodiscard]] QColor toneColor(DetailTone tone, bool isDark);
// An outlined card with a column layout (16 px margins, 12 px between rows).
[[nodiscard]] TintPanel* card(bool isDark, QWidget* parent, QBoxLayout** column);
// The small info icon whose text opens on a click and stays 4 seconds.
[[nodiscard]] QPushButton* infoTip(const QString& text, bool isDark, QWidget* parent);
// An icon, a one-line title and room at the right for badges.
[[nodiscard]] QBoxLayout* header(LineIcon icon, const QColor& iconColor, const QString& title, bool isDark,
                                 QWidget* parent);
// A tinted strip with an icon and wrapped text.
[[nodiscard]] TintPanel* notice(LineIcon icon, const QColor& color, const QString& text, bool isDark, QWidget* parent);
// A panel tinted in the colour: a small caption over the value, large in the
// colour; the row has room at the right for a button.
[[nodiscard]] TintPanel* headline(const QString& caption, const QString& value, const QColor& color, bool isDark,
                                  QWidget* parent, QLabel** valueLabel, QBoxLayout** row);
// Two widgets side by side with equal widths.
[[nodiscard]] QBoxLayout* pair(QWidget* left, QWidget* right);
}  // namespace DetailUi

// A labelled figure: the caption (with an info icon when a tooltip is given)
// over the value in its colour.
class StatBox : public TintPanel {
 public:
  StatBox(const QString& label, const QString& value, const QColor& valueColor, bool isDark,
          const QString& tooltip = {}, QWidget* parent = nullptr);
  [[nodiscard]] QString valueText() const;
  [[nodiscard]] QColor valueColor() const { return m_color; }
  [[nodiscard]] QPushButton* infoButton() const { return m_info; }

 private:
  QLabel* m_value = nullptr;
  QColor m_color;
  QPushButton* m_info = nullptr;
};

// Stock on hand, reorder point, average cost and the stock's value.
class InventoryCard : public TintPanel {
 public:
  InventoryCard(const ProductModel& product, const QString& symbol, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QString formatQty(const QString& unit, bool weighed, double quantity) {
    return DetailFigures::formatQty(unit, weighed, quantity);
  }
};

namespace ProductDetail {
// The unit economics, for owners and administrators only (nothing otherwise).
class ProfitLossCard : public TintPanel {
 public:
  ProfitLossCard(const ProductModel& product, const QString& symbol, bool isDark, bool isOwnerOrAdmin,
                 QWidget* parent = nullptr);
};
}  // namespace ProductDetail

// Sales velocity, stock cover, quoted units, claim rate and one recommendation.
class InsightsCard : public TintPanel {
 public:
  InsightsCard(const ProductModel& product, const QList<InvoiceModel>& invoices,
               const QList<QuotationModel>& quotations, const QList<WarrantyClaimModel>& claims, bool isDark,
               bool showQuotations, bool showInvoices, bool showWarranties, const QDateTime& now,
               QWidget* parent = nullptr);
};

// A weighed item's scale setup: its PLU (copied by "Copy PLU"), price per unit
// and the printed barcode's layout.
class ScaleProductCard : public TintPanel {
 public:
  ScaleProductCard(const ProductModel& product, const QString& symbol, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QPushButton* copyButton() const { return m_copy; }

 private:
  QPushButton* m_copy = nullptr;
};
