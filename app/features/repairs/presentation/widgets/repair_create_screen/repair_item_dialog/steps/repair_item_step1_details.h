#pragma once

// The dialog's "Repair Details" step: item name or model (required; brand
// presets), serial or IMEI (always in capitals; the scan button), the reported
// issue (required, several lines; issue presets one per line), the physical
// condition and the handed-over accessories (presets as comma lists). The item
// name and serial stand side by side from 420 pixels of width. The texts live
// in the fields; the dialog reads them and sets the missing marks.

#include "features/business/data/models/repair_config_model.h"

#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class RepairItemInputField;
class RepairPresetDropdown;

struct RepairItemStep1Inputs {
  QString itemName;
  QString serial;
  QString issue;
  QString condition;
  QString accessories;
};

class RepairItemStep1Details : public QWidget {
 public:
  RepairItemStep1Details(const RepairItemStep1Inputs& texts, const RepairConfigModel& presets, bool isDark,
                         std::function<void()> onSerialScan, std::function<void()> onRedraw, QWidget* parent = nullptr);

  // The marks of a failed check; they stay until the next check.
  void setMarks(bool itemNameMissing, bool issueMissing);
  void setPresets(const RepairConfigModel& presets);

  [[nodiscard]] RepairItemInputField* nameField() const { return m_name; }
  [[nodiscard]] RepairItemInputField* serialField() const { return m_serial; }
  [[nodiscard]] RepairItemInputField* issueField() const { return m_issue; }
  [[nodiscard]] RepairItemInputField* conditionField() const { return m_condition; }
  [[nodiscard]] RepairItemInputField* accessoriesField() const { return m_accessories; }
  [[nodiscard]] RepairPresetDropdown* presetMenu(int field) const;
  [[nodiscard]] bool isSideBySide() const { return m_sideBySide; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  RepairItemInputField* m_name = nullptr;
  RepairItemInputField* m_serial = nullptr;
  RepairItemInputField* m_issue = nullptr;
  RepairItemInputField* m_condition = nullptr;
  RepairItemInputField* m_accessories = nullptr;
  RepairPresetDropdown* m_menus[4] = {};
  QBoxLayout* m_firstRow = nullptr;
  bool m_sideBySide = true;
  std::function<void()> m_onRedraw;
};
