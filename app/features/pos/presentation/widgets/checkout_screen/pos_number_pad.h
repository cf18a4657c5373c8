#pragma once

// The payment panel's number pad: "1" to "9", ".", "0" and "⌫" in four rows of
// three equal keys. It only reports the key's text; what a key does to the cash
// text is the panel's. The keys never take the focus, so the cash input keeps it.

#include <QString>
#include <QWidget>

class CompactHeightWatch;
class QAbstractButton;

class PosNumberPad final : public QWidget {
  Q_OBJECT

 public:
  explicit PosNumberPad(QWidget* parent = nullptr);

  // The key with this text ("0".."9", ".", "⌫"); null for any other.
  [[nodiscard]] QAbstractButton* key(const QString& text) const;

 signals:
  void keyTapped(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyLook();

  QList<QAbstractButton*> m_keys;
  CompactHeightWatch* m_compactWatch = nullptr;
};
