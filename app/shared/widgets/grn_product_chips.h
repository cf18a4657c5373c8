#pragma once

// The code tags of a product in the product pickers: its SKU ("SKU: "), its
// barcode and, for a weighed product, its PLU code ("PLU: "), in that order,
// wrapping onto further lines when the width runs out (6 px between tags, 4
// between lines). A tag whose code contains the highlight text (the picker's
// search, trimmed and in lower case) is drawn stronger; the PLU never is. The
// painted form serves painted list rows; the widget shows the same tags.

#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

struct GrnProductChips {
  enum class Kind { sku, barcode, plu };
  struct Tag {
    Kind kind;
    QString text;  // as shown: "SKU: " and the SKU, the barcode, "PLU: " and the code
    bool highlighted = false;
  };
  static constexpr int kHeight = 20;

  // The tags of the codes (each trimmed; empty codes give no tag; the PLU only
  // for a weighed product).
  [[nodiscard]] static QList<Tag> tagsOf(const QString& sku, const QString& barcode, const QString& pluCode,
                                         bool isWeighted, const QString& highlight);
  // How high the tags stand in the width (0 without tags).
  [[nodiscard]] static int height(const QList<Tag>& tags, int width);
  // Paints the tags from the top left of the area; returns the height used.
  static int paint(QPainter& painter, const QRect& area, const QList<Tag>& tags, bool isDark);
};

class GrnProductChipsView : public QWidget {
 public:
  GrnProductChipsView(QList<GrnProductChips::Tag> tags, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] const QList<GrnProductChips::Tag>& tags() const { return m_tags; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<GrnProductChips::Tag> m_tags;
  bool m_dark;
};
