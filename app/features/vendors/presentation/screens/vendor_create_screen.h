#pragma once

// Adds a supplier or edits one: its name (required), contact person, phone,
// e-mail and address, saved through the shared supplier list, whose status
// drives the busy layer and whose error text the error box shows. Opened for
// edit by an id alone (the trash bin), it loads the supplier first and can
// neither be edited nor saved before the stored fields are in.

#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QGridLayout;
class QLabel;
class QPushButton;
class SurfacePanel;

class VendorCreateScreen : public QWidget {
  Q_OBJECT

 public:
  VendorCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                     std::optional<VendorModel> vendor, bool returnCreated, QWidget* parent = nullptr);
  ~VendorCreateScreen() override;

  [[nodiscard]] bool isEditMode() const { return m_id.has_value(); }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* contactField() const { return m_contact; }
  [[nodiscard]] CustomTextField* phoneField() const { return m_phone; }
  [[nodiscard]] CustomTextField* emailField() const { return m_email; }
  [[nodiscard]] CustomTextField* addressField() const { return m_address; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* retryButton() const;
  // The red box with the shared list's error text (hidden without one).
  [[nodiscard]] QWidget* errorBox() const;
  [[nodiscard]] QString errorBoxText() const;
  [[nodiscard]] QWidget* busyLayer() const { return m_busy; }
  // Whether contact person and phone stand side by side.
  [[nodiscard]] bool pairsContactAndPhone() const { return m_paired; }

  // The save button.
  void submitForm();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadById(QPointer<VendorCreateScreen> self, QString id);
  static QCoro::Task<> save(QPointer<VendorCreateScreen> self);

  void buildForm();
  void layoutPair();
  void fill(const VendorModel& vendor);
  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  bool m_returnCreated;
  bool m_dark = false;
  bool m_ready = false;
  bool m_paired = false;
  Subscription m_vendors;
  AsyncView* m_body = nullptr;
  QGridLayout* m_pair = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_contact = nullptr;
  CustomTextField* m_phone = nullptr;
  CustomTextField* m_email = nullptr;
  CustomTextField* m_address = nullptr;
  SurfacePanel* m_errorBox = nullptr;
  QLabel* m_errorText = nullptr;
  AppButton* m_save = nullptr;
  QWidget* m_busy = nullptr;
};
