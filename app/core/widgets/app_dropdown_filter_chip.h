#pragma once

// A filter pill that opens a menu of values just below itself and shows the
// chosen one: "Label: Value" while active, the label alone otherwise, with an
// optional icon before the text and a chevron after it. Opening calls onOpened,
// choosing an entry calls onSelected with its value, dismissing calls nothing.

#include "core/widgets/filter_chip_base.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

class AppDropdownFilterChipBase : public FilterChipBase {
  Q_OBJECT

 public:
  // The text shown: "label: valueLabel" while active, else the label.
  [[nodiscard]] static QString chipText(const QString& label, const QString& valueLabel, bool isActive);
  // The menu of the last opening (null before the first).
  [[nodiscard]] QMenu* menu() const { return m_menu; }

 protected:
  AppDropdownFilterChipBase(const QString& text, bool isActive, bool isDark, std::optional<LineIcon> icon,
                            QWidget* parent);
  // Entry texts in order, which one is current (-1: none).
  virtual std::vector<QString> entryTexts() const = 0;
  virtual int currentEntry() const = 0;
  virtual void entryChosen(int index) = 0;
  virtual void opened() = 0;

 private:
  void openMenu();
  QMenu* m_menu = nullptr;
  bool m_isDark;
};

template <class T>
class AppDropdownFilterChip : public AppDropdownFilterChipBase {
 public:
  struct Options {
    QString label;
    QString valueLabel{};
    bool isActive = false;
    bool isDark = false;
    std::vector<std::pair<T, QString>> items{};
    std::optional<T> selectedValue{};
    std::function<void(const T&)> onSelected{};
    std::optional<LineIcon> icon{};
    std::function<void()> onOpened{};
  };

  explicit AppDropdownFilterChip(Options options, QWidget* parent = nullptr)
      : AppDropdownFilterChipBase(chipText(options.label, options.valueLabel, options.isActive), options.isActive,
                                  options.isDark, options.icon, parent),
        m_options(std::move(options)) {}

  // Shows another choice (the screen's filter changed elsewhere).
  void setSelection(std::optional<T> selectedValue, const QString& valueLabel, bool isActive) {
    m_options.selectedValue = std::move(selectedValue);
    m_options.valueLabel = valueLabel;
    m_options.isActive = isActive;
    setChipText(chipText(m_options.label, valueLabel, isActive));
    setState(isActive ? FilterChipState::active : FilterChipState::neither);
  }
  // Offers other entries from the next opening (a list that loaded since).
  void setItems(std::vector<std::pair<T, QString>> items) { m_options.items = std::move(items); }

 protected:
  std::vector<QString> entryTexts() const override {
    std::vector<QString> out;
    for (const auto& [value, text] : m_options.items) out.push_back(text);
    return out;
  }
  int currentEntry() const override {
    if (!m_options.selectedValue) return -1;
    for (size_t i = 0; i < m_options.items.size(); ++i) {
      if (m_options.items[i].first == *m_options.selectedValue) return static_cast<int>(i);
    }
    return -1;
  }
  void entryChosen(int index) override {
    if (m_options.onSelected && index >= 0 && index < static_cast<int>(m_options.items.size())) {
      m_options.onSelected(m_options.items[static_cast<size_t>(index)].first);
    }
  }
  void opened() override {
    if (m_options.onOpened) m_options.onOpened();
  }

 private:
  Options m_options;
};
