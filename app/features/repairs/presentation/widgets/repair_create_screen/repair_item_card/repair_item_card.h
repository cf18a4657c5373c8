#pragma once

// One device of a repair job as a card: its head (name, badges, serial,
// branches, status, edit, delete, action menu), outside the intake form its
// journey panel, its details, the parts used on it (editable in the intake
// form) and its estimated cost. The card keeps nothing of its own but the part
// rows' typing: the owner hands it the device and parts again after every
// change, and only what changed is drawn again.

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_device_callbacks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class RepairItemDetailsSection;
class RepairItemHeader;
class RepairItemJourneyStepper;
class RepairItemPartsTable;

struct RepairItemCardInputs {
  RepairItemModel item;
  int index = 0;
  QList<RepairUsedItemModel> deviceParts;
  QString currencyCode;
  bool canEdit = false;
  bool isIntake = false;
  std::optional<QString> jobIntakeLocationName;
  RepairDeviceCallbacks callbacks;
};

class RepairItemCard : public QWidget {
 public:
  RepairItemCard(const RepairItemCardInputs& inputs, bool isDark, QWidget* parent = nullptr);
  void setInputs(const RepairItemCardInputs& inputs);

  [[nodiscard]] RepairItemHeader* header() const { return m_header; }
  [[nodiscard]] RepairItemJourneyStepper* journey() const { return m_journey; }
  [[nodiscard]] RepairItemDetailsSection* details() const { return m_details; }
  [[nodiscard]] RepairItemPartsTable* partsTable() const { return m_parts; }
  [[nodiscard]] QString costText() const;
  // The names the card works out: the device's intake place, else the job's;
  // its current place, else the intake name.
  [[nodiscard]] static QString intakeNameOf(const RepairItemCardInputs& inputs);
  [[nodiscard]] static QString currentNameOf(const RepairItemCardInputs& inputs);

 private:
  void render(bool first);

  RepairItemCardInputs m_in;
  bool m_dark;
  QString m_headLook;
  QString m_detailsLook;
  QVBoxLayout* m_column = nullptr;
  RepairItemHeader* m_header = nullptr;
  RepairItemJourneyStepper* m_journey = nullptr;
  RepairItemDetailsSection* m_details = nullptr;
  RepairItemPartsTable* m_parts = nullptr;
  QLabel* m_cost = nullptr;
};
