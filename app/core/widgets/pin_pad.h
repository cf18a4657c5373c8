#pragma once

// The one PIN pad of the app: four dots that fill as digits are typed (size and
// colour changes animate over 150 ms, the row shakes for 400 ms on a wrong or
// mismatched PIN) and a keypad of round keys "1" to "9", "0", an optional
// biometrics key in the bottom-left place and a backspace key. The lock screen,
// the PIN sheets of the settings and the dashboard's PIN offer all use it; each
// keeps its own entry and tells the pad what to show.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;
class QVariantAnimation;

namespace PinPadIcons {
// A padlock in the square; with the shield form a shield replaces its body.
void drawLock(QPainter& p, const QRectF& r, const QColor& color, bool shield);
}  // namespace PinPadIcons

// The four dots. Filled dots are larger and brand blue, the others small and
// grey; all red while an error shows.
class PinDotsRow : public QWidget {
 public:
  static constexpr int kLength = 4;
  static constexpr int kChangeMs = 150;
  static constexpr int kShakeMs = 400;

  // Diameters of a filled and an empty dot, and the gap between dots.
  PinDotsRow(int filledDiameter, int emptyDiameter, int gap, QWidget* parent = nullptr);

  void set(int entered, bool wrong, bool dark);
  void shake();

  [[nodiscard]] int entered() const { return m_entered; }
  [[nodiscard]] bool isWrong() const { return m_wrong; }
  // The look a dot settles on (after its animation).
  [[nodiscard]] QColor dotColor(int i) const;
  [[nodiscard]] int dotDiameter(int i) const;
  [[nodiscard]] bool isShaking() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    double diameter = 0;
    QColor color;
  };
  [[nodiscard]] Look look(int i) const;

  int m_filled;
  int m_empty;
  int m_gap;
  QVariantAnimation* m_change;
  QVariantAnimation* m_shake;
  Look m_from[kLength];
  int m_entered = 0;
  bool m_wrong = false;
  bool m_dark = false;
};

// A round key: a digit, the biometrics icon or the delete-left icon. Keys take
// no keyboard focus of their own: the pad's owner maps the number keys.
class PinKeyButton : public QAbstractButton {
 public:
  enum class Kind { digit, biometrics, backspace };
  PinKeyButton(Kind kind, const QString& label, int size, QWidget* parent = nullptr);

  void setDark(bool dark);
  // The biometrics key: blue and tappable, or almost invisible and inert.
  void setActive(bool active);
  [[nodiscard]] Kind kind() const { return m_kind; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind m_kind;
  bool m_dark = false;
  bool m_active = true;
};

struct PinPadOptions {
  PinPadOptions() {}
  int keySize = 60;
  int columnSpacing = 20;
  int rowSpacing = 12;
  // A biometrics key in the bottom-left place; otherwise that place stays empty.
  bool biometricsKey = false;
  // Object names: prefix + "Key" + digit, prefix + "Backspace", prefix + "Biometrics".
  QString namePrefix = QStringLiteral("pinPad");
};

class PinPad : public QWidget {
  Q_OBJECT

 public:
  explicit PinPad(PinPadOptions options = PinPadOptions(), QWidget* parent = nullptr);

  [[nodiscard]] QAbstractButton* key(int digit) const;
  [[nodiscard]] QAbstractButton* backspace() const { return m_backspace; }
  // None without the option.
  [[nodiscard]] PinKeyButton* biometrics() const { return m_biometrics; }

  void setDark(bool dark);
  // Digits and backspace usable or not (a wait after wrong PINs).
  void setKeysEnabled(bool enabled);
  // A physical number or backspace key pressed while the pad's owner has the
  // focus: handled like the on-screen key. False for any other key.
  bool handleKey(int qtKey);

  // The wait after too many wrong PINs, as the lock screen and the PIN check
  // word it.
  [[nodiscard]] static QString waitText(int seconds);

 signals:
  void digitPressed(int digit);
  void backspacePressed();
  void biometricsPressed();

 private:
  PinKeyButton* m_keys[10] = {};
  PinKeyButton* m_backspace = nullptr;
  PinKeyButton* m_biometrics = nullptr;
};
