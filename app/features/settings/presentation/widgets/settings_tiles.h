#pragma once

// The rows the settings screens are made of: a switch row (icon, bold title,
// muted subtitle, the switch; the icon in the accent colour while on), a slider
// row (title with its value at the right, subtitle, the slider), a section card
// that puts thin lines between its shown rows, and the bottom bar of unsaved
// changes ("Discard", "Save Changes"). The rows report the user's changes only;
// setting a value from the screen reports nothing.

#include "core/widgets/card.h"
#include "core/widgets/line_icon.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class AppSlider;
class AppSwitch;
class IconView;
class QLabel;
class QVBoxLayout;

class SettingsSwitchTile : public QWidget {
 public:
  SettingsSwitchTile(LineIcon icon, const QString& title, const QString& subtitle, bool isDark,
                     std::function<void(bool)> onChanged, QWidget* parent = nullptr);

  void setValue(bool on);
  [[nodiscard]] bool value() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] AppSwitch* toggle() const { return m_switch; }
  [[nodiscard]] IconView* iconView() const { return m_icon; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintIcon();

  bool m_dark;
  IconView* m_icon;
  QLabel* m_title;
  AppSwitch* m_switch;
  std::function<void(bool)> m_onChanged;
};

class SettingsSliderTile : public QWidget {
 public:
  struct Options {
    QString title;
    QString subtitle;
    double minimum = 0;
    double maximum = 1;
    int steps = 100;  // positions 0..steps between minimum and maximum
    std::function<QString(double)> valueText;
    std::function<void(double)> onChanged;
    bool isDark = false;
  };
  explicit SettingsSliderTile(Options options, QWidget* parent = nullptr);

  // Shows the value (the knob at the nearest step) without reporting it.
  void setValue(double value);
  [[nodiscard]] double value() const { return m_value; }
  [[nodiscard]] QString valueText() const;
  [[nodiscard]] AppSlider* slider() const { return m_slider; }
  [[nodiscard]] QString title() const { return m_options.title; }
  // The value of a knob position.
  [[nodiscard]] double valueAt(int position) const;

 private:
  Options m_options;
  double m_value = 0;
  QLabel* m_valueLabel;
  AppSlider* m_slider;
};

// A card under its title: the rows one under the other, a thin line between
// each two that are shown. A section whose rows are all hidden hides itself.
class SettingsSectionCard : public QFrame {
 public:
  SettingsSectionCard(const QString& title, bool isDark, QWidget* parent = nullptr);

  void addRow(QWidget* row);
  // Shows or hides a row and puts the lines between the shown rows again.
  void setRowShown(QWidget* row, bool shown);
  [[nodiscard]] QString title() const;
  [[nodiscard]] const std::vector<QWidget*>& rows() const { return m_rows; }

 private:
  void placeLines();

  bool m_dark;
  QLabel* m_title;
  QVBoxLayout* m_column;
  std::vector<QWidget*> m_rows;
  std::vector<QWidget*> m_lines;  // the line above each row
};

// "Unsaved Changes" over a line of the caller's, "Discard" and "Save Changes";
// while saving both buttons are disabled and "Save Changes" shows a small ring.
class UnsavedChangesBar : public Card {
 public:
  UnsavedChangesBar(const QString& subtitle, bool isDark, std::function<void()> onDiscard, std::function<void()> onSave,
                    QWidget* parent = nullptr);

  void setSaving(bool saving);
  [[nodiscard]] AppButton* discardButton() const { return m_discard; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* m_texts = nullptr;
  AppButton* m_discard;
  AppButton* m_save;
};
