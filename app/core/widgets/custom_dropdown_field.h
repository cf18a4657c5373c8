#pragma once

// The single-choice input of the forms: a caption above a filled, rounded field
// showing the chosen text (or the hint), with a grey chevron at its end. The
// caption is the field's accessible name.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FieldBox;
class QComboBox;
class QLabel;

// The type-independent part: caption, box, the combo box, the error line.
class CustomDropdownFieldBase : public QWidget {
  Q_OBJECT

 public:
  [[nodiscard]] QComboBox* comboBox() const { return m_combo; }
  [[nodiscard]] QLabel* caption() const { return m_caption; }
  [[nodiscard]] FieldBox* box() const { return m_box; }
  // The index of the chosen entry, -1 for none.
  [[nodiscard]] int currentIndex() const;
  [[nodiscard]] std::optional<QString> errorText() const { return m_error; }
  [[nodiscard]] bool isDark() const { return m_dark; }
  // As the text field's: an error line keeps its room once it has shown.
  void setKeepsErrorRoom(bool keeps);

 signals:
  // The user chose an entry.
  void edited();

 protected:
  CustomDropdownFieldBase(const QString& label, const std::optional<QString>& hintText, std::optional<bool> isDark,
                          QWidget* parent);
  void setEntries(const std::vector<QString>& texts, int selected);
  void selectIndex(int index);
  void showError(std::optional<QString> error);
  virtual void chosen(int index) = 0;
  void showEvent(QShowEvent* event) override;

 private:
  void applyColors();

  std::optional<bool> m_isDarkOption;
  bool m_dark;
  QLabel* m_caption;
  FieldBox* m_box;
  QComboBox* m_combo;
  QLabel* m_errorLabel;
  std::optional<QString> m_error;
  bool m_keepsErrorRoom = false;
};

template <class T>
struct DropdownItem {
  T value;
  QString text;
};

template <class T>
class CustomDropdownField : public CustomDropdownFieldBase {
 public:
  struct Options {
    QString label;
    std::optional<QString> hintText{};
    std::optional<T> value{};
    std::vector<DropdownItem<T>> items{};
    std::function<void(const T&)> onChanged{};
    std::function<std::optional<QString>(const std::optional<T>&)> validator{};
    std::optional<bool> isDark{};
  };

  explicit CustomDropdownField(Options options, QWidget* parent = nullptr)
      : CustomDropdownFieldBase(options.label, options.hintText, options.isDark, parent),
        m_options(std::move(options)) {
    std::vector<QString> texts;
    int selected = -1;
    for (size_t i = 0; i < m_options.items.size(); ++i) {
      texts.push_back(m_options.items[i].text);
      if (m_options.value && m_options.items[i].value == *m_options.value) selected = static_cast<int>(i);
    }
    m_current = selected >= 0 ? m_options.value : std::nullopt;
    setEntries(texts, selected);
  }

  [[nodiscard]] std::optional<T> value() const { return m_current; }
  // Chooses the entry holding the value (none, or a value not listed: no entry);
  // not an edit, onChanged is not called.
  void setValue(const std::optional<T>& value) {
    int selected = -1;
    for (size_t i = 0; value && i < m_options.items.size(); ++i) {
      if (m_options.items[i].value == *value) selected = static_cast<int>(i);
    }
    m_current = selected >= 0 ? value : std::nullopt;
    selectIndex(selected);
  }

  bool validate() {
    showError(check());
    return !errorText().has_value();
  }
  // The validator's answer for the choice, shown nowhere.
  [[nodiscard]] std::optional<QString> check() const {
    return m_options.validator ? m_options.validator(m_current) : std::nullopt;
  }

 protected:
  void chosen(int index) override {
    if (index < 0 || index >= static_cast<int>(m_options.items.size())) return;
    m_current = m_options.items[static_cast<size_t>(index)].value;
    if (m_options.onChanged) m_options.onChanged(*m_current);
  }

 private:
  Options m_options;
  std::optional<T> m_current;
};
