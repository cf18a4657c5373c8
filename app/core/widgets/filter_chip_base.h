#pragma once

// The look all filter chips share: a pill with fully rounded ends and a thin
// outline, semi-bold text, an optional icon before the text and an optional
// icon or clear cross after it. Colour changes fade over 180 ms.
//
//   selected  fill #1070C5, outline #1070C5, content white
//   active    fill #1070C5 at 12 %, outline #1070C5, content #1070C5
//   neither   light: fill #F5F5F5, outline #EEEEEE, content #0F172A
//             dark:  fill #1E293B, outline #334155, content #F8FAFC
//
// The chip is a button (role and text for screen readers; Space, Return and
// Enter tap it); the clear cross is a button of its own, so a tap on it reaches
// only the clear action.

#include "core/widgets/line_icons.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QVariantAnimation;
class AppIconButton;

enum class FilterChipState { selected, active, neither };

// The colours of a pill in one state.
struct ChipColors {
  QColor fill;
  QColor outline;
  QColor content;  // text and icons
  // The active look or the theme's neutral pill.
  static ChipColors of(bool isActive, bool isDark);
};

class FilterChipBase : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kFadeMs = 180;
  static constexpr int kHeight = 36;

  using Colors = ChipColors;
  [[nodiscard]] static Colors colorsFor(FilterChipState state, bool isDark);

  FilterChipBase(QString text, FilterChipState state, bool isDark, QWidget* parent = nullptr);

  void setChipText(const QString& text);
  void setState(FilterChipState state);  // fades to the new colours
  void setDark(bool isDark);             // at once
  // A chip of its own colour: selected, it is that colour at 15 % with a 1.5 px
  // outline and bold text in it (made readable); none: the brand's solid look.
  void setAccent(std::optional<QColor> accent);
  [[nodiscard]] FilterChipState state() const { return m_state; }
  [[nodiscard]] Colors currentColors() const { return m_current; }
  void setLeadingIcon(std::optional<LineIcon> icon);
  void setTrailingIcon(std::optional<LineIcon> icon);
  // Shows the accent cross after the text (a button of its own); none removes it.
  void setClearAction(std::function<void()> onClear);
  [[nodiscard]] AppIconButton* clearButton() const { return m_clear; }
  [[nodiscard]] std::optional<LineIcon> trailingIcon() const { return m_trailing; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Return and Enter tap the chip, as Space does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void placeClear();
  [[nodiscard]] int textWidth() const;
  [[nodiscard]] Colors colorsOf(FilterChipState state) const;
  [[nodiscard]] bool accentSelected() const { return m_accent && m_state == FilterChipState::selected; }

  FilterChipState m_state;
  bool m_dark;
  Colors m_current;
  Colors m_from;
  Colors m_to;
  QVariantAnimation* m_fade;
  std::optional<QColor> m_accent;
  std::optional<LineIcon> m_leading;
  std::optional<LineIcon> m_trailing;
  AppIconButton* m_clear = nullptr;
  std::function<void()> m_onClear;
  // The text's width, measured again only when the text or the font changed: a
  // layout asks a chip for its size several times before its first paint.
  mutable int m_textWidth = -1;
  mutable QString m_measuredText;
  mutable QFont m_measuredFont;
};
