#pragma once

// The device list of a repair job: its heading ("Repair Items" unless titled)
// with "Add New", a red notice while a device is required and none is listed,
// the empty state, one card per device (each with its own parts: all of the
// job's with one device, else those tied to it) and, with two devices or more,
// the job's general parts below them. The intake form, the intake preview and
// the job detail screen fill it; it keeps nothing, and cards are kept per
// device so a part being typed in keeps its field across the owner's rebuilds.

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_device_callbacks.h"

#include "core/widgets/tint_panel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class DeviceEmptyIcon;
class KeyedColumn;
class PreviewUsedPartsList;
class QLabel;
class RepairItemCard;
class TapFrame;

struct RepairItemsCardInputs {
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
  QString currencyCode = QStringLiteral("LKR");
  bool showMissingItemsError = false;
  std::optional<QString> title;
  std::optional<QString> subtitle;
  bool canEdit = false;
  bool isIntake = false;
  std::optional<QString> jobIntakeLocationName;
  RepairDeviceCallbacks callbacks;
};

class RepairItemsCard : public QWidget {
 public:
  RepairItemsCard(const RepairItemsCardInputs& inputs, bool isDark, QWidget* parent = nullptr);
  void setInputs(const RepairItemsCardInputs& inputs);

  [[nodiscard]] int cardCount() const { return int(m_keys.size()); }
  [[nodiscard]] RepairItemCard* card(int i) const;
  [[nodiscard]] QWidget* missingNotice() const { return m_notice; }
  [[nodiscard]] QWidget* emptyState() const;
  [[nodiscard]] AppButton* addNewButton() const { return m_addNew; }
  [[nodiscard]] AppButton* addRepairItemButton() const { return m_addEmpty; }
  [[nodiscard]] PreviewUsedPartsList* generalParts() const { return m_general; }
  [[nodiscard]] QString titleText() const;

  // The parts a device's card lists: all with one device, else those tied to it.
  [[nodiscard]] static QList<RepairUsedItemModel> devicePartsOf(const RepairItemsCardInputs& inputs, int index);
  // With two devices or more, the parts tied to none of them.
  [[nodiscard]] static QList<RepairUsedItemModel> generalPartsOf(const RepairItemsCardInputs& inputs);

 private:
  void render();
  void buildEmptyState();

  RepairItemsCardInputs m_in;
  bool m_dark;
  QStringList m_keys;
  TintPanel* m_notice = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  AppButton* m_addNew = nullptr;
  TapFrame* m_empty = nullptr;
  TintPanel* m_emptyPanel = nullptr;
  TintPanel* m_emptyCircle = nullptr;
  DeviceEmptyIcon* m_emptyIcon = nullptr;
  TintPanel* m_emptyDisc = nullptr;
  AppButton* m_addEmpty = nullptr;
  KeyedColumn* m_cards = nullptr;
  PreviewUsedPartsList* m_general = nullptr;
};
