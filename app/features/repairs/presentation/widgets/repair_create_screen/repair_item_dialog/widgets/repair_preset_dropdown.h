#pragma once

// The preset menu beside a device field: a small chevron button ("Select
// presets") that opens the business's presets for the field, each marked when
// the field's text selects it; with multiple choice a last "Clear selection"
// (value "__CLEAR_ALL__") while something is selected. Choosing an entry
// rewrites the field's text (RepairItemDialogRules::choosePreset) and calls the
// change operation. An empty preset list shows no button at all.

#include <QStringList>
#include <QToolButton>

#include <functional>

class QMenu;

class RepairPresetDropdown : public QToolButton {
 public:
  using ReadText = std::function<QString()>;
  using WriteText = std::function<void(const QString&)>;

  RepairPresetDropdown(QStringList presets, ReadText read, WriteText write, bool multiple, bool lineMode, bool isDark,
                       std::function<void()> onChanged, QWidget* parent = nullptr);

  // The menu as it opens now (the caller owns it).
  [[nodiscard]] QMenu* buildMenu(QWidget* parent);
  // What choosing the entry does.
  void choose(const QString& value);
  [[nodiscard]] const QStringList& presets() const { return m_presets; }
  // New presets of the business (none: no button).
  void setPresets(const QStringList& presets);

 private:
  QStringList m_presets;
  ReadText m_read;
  WriteText m_write;
  bool m_multiple;
  bool m_lineMode;
  bool m_dark;
  std::function<void()> m_onChanged;
};
