#pragma once

// The payment panel's number pad: "1" to "9", ".", "0" and "⌫" in four rows of
// three equal keys. It only reports the key's text; what a key does to the cash
// text is the panel's. The keys never take the focus, so the cash input keeps it.

#include <QString>
#include <QWidget>

class CompactHeightWatch;
class QAbstractButton;
class QGridLayout;

class PosNumberPad final : public QWidget {
  Q_OBJECT

 public:
  explicit PosNumberPad(QWidget* parent = nullptr);

  // The key with this text ("0".."9", ".", "⌫"); null for any other.
  [[nodiscard]] QAbstractButton* key(const QString& text) const;

  // Where the payment panel is short of height: keys of this height (0: the
  // usual one) and, folded, the twelve keys in two rows of six instead of four
  // rows of three, in the same reading order.
  void setFit(int keyHeight, bool folded);
  [[nodiscard]] bool isFolded() const { return m_folded; }
  [[nodiscard]] int keyHeight() const;
  // The pad's height with these settings.
  [[nodiscard]] static int heightFor(int keyHeight, bool folded);

 signals:
  void keyTapped(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyLook();
  void placeKeys();

  QList<QAbstractButton*> m_keys;
  QGridLayout* m_grid = nullptr;
  int m_fitHeight = 0;
  bool m_folded = false;
  CompactHeightWatch* m_compactWatch = nullptr;
};
