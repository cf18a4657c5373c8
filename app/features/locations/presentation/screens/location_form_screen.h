#pragma once

// Creates a location ("/locations/create") or edits one ("/locations/edit/<id>"):
// name and type, the three capabilities, address and phone, and the four
// document number prefixes. An edit opened by path without its record loads the
// record first; nothing can be saved before it is there.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QCheckBox;
class QScrollArea;

class LocationFormScreen : public QWidget {
  Q_OBJECT

 public:
  LocationFormScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> locationId = std::nullopt,
                     std::optional<LocationModel> location = std::nullopt, QWidget* parent = nullptr);
  ~LocationFormScreen() override;

  [[nodiscard]] bool isEditing() const { return m_locationId && !m_locationId->isEmpty(); }
  // The form can be edited: a new location, or the record of the edited one is here.
  [[nodiscard]] bool isReady() const { return m_ready; }

  // The request body of the inputs now, with the eleven keys in the back end's order.
  [[nodiscard]] OrderedJson requestBody() const;

  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* addressField() const { return m_address; }
  [[nodiscard]] CustomTextField* phoneField() const { return m_phone; }
  [[nodiscard]] CustomTextField* posPrefixField() const { return m_posPrefix; }
  [[nodiscard]] CustomTextField* grnPrefixField() const { return m_grnPrefix; }
  [[nodiscard]] CustomTextField* repairPrefixField() const { return m_repairPrefix; }
  [[nodiscard]] CustomTextField* transferPrefixField() const { return m_transferPrefix; }
  [[nodiscard]] QCheckBox* canSellSwitch() const { return m_canSell; }
  [[nodiscard]] QCheckBox* canReceiveGrnSwitch() const { return m_canReceiveGRN; }
  [[nodiscard]] QCheckBox* isWorkshopSwitch() const { return m_isWorkshop; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] const QString& type() const { return m_type; }
  // Picks a type in the selector (as the user does).
  void chooseType(const QString& type);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildForm();
  void layOutColumns();
  void prefill(const LocationModel* location);
  void applyTypeDefaults(const QString& type);
  void refreshTypeParts();
  void submit();
  friend struct LocationFormTasks;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_locationId;
  bool m_ready = false;
  bool m_twoColumns = false;
  QString m_type = QStringLiteral("RETAIL_BRANCH");
  AsyncView* m_states = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_formPage = nullptr;
  QWidget* m_basicCard = nullptr;
  QWidget* m_capabilitiesCard = nullptr;
  QWidget* m_contactCard = nullptr;
  QWidget* m_prefixesCard = nullptr;
  QWidget* m_typeBox = nullptr;
  QWidget* m_typeSelector = nullptr;
  QWidget* m_lockNote = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_address = nullptr;
  CustomTextField* m_phone = nullptr;
  CustomTextField* m_posPrefix = nullptr;
  CustomTextField* m_grnPrefix = nullptr;
  CustomTextField* m_repairPrefix = nullptr;
  CustomTextField* m_transferPrefix = nullptr;
  QCheckBox* m_canSell = nullptr;
  QCheckBox* m_canReceiveGRN = nullptr;
  QCheckBox* m_isWorkshop = nullptr;
  AppButton* m_submit = nullptr;
  bool m_dark = false;
};
