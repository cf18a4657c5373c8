#pragma once

// The card that tells a cashier whether the counted cash matches what the drawer
// should hold: a signed variance (counted minus expected) classed as balanced
// (below one cent either way), a shortage or an overage, with its title, the
// signed amount on a chip and a line of guidance in the class's colour. The
// owner passes a new variance with setVariance; the card reads nothing else.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class IconBadge;

enum class VarianceType { balanced, shortage, overage };

class VarianceIndicatorWidget : public QWidget {
 public:
  VarianceIndicatorWidget(double variance, QString currencySymbol, bool isDark, QWidget* parent = nullptr);

  void setVariance(double variance);
  [[nodiscard]] double variance() const { return m_variance; }

  [[nodiscard]] static VarianceType typeOf(double variance);
  [[nodiscard]] VarianceType type() const { return typeOf(m_variance); }
  [[nodiscard]] static QString title(VarianceType type);
  [[nodiscard]] static QString description(VarianceType type);
  [[nodiscard]] static QColor color(VarianceType type);
  // "+Rs. 0.00" for 0 and above, "-Rs. 250.00" below.
  [[nodiscard]] static QString chipText(double variance, const QString& currencySymbol);

  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* chipLabel() const { return m_chip; }
  [[nodiscard]] QLabel* descriptionLabel() const { return m_description; }

 private:
  void render();

  double m_variance;
  QString m_symbol;
  bool m_dark;
  QWidget* m_card = nullptr;
  QWidget* m_iconHolder = nullptr;
  IconBadge* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_chip = nullptr;
  QLabel* m_description = nullptr;
};
