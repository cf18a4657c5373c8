#pragma once

// The review step of the goods-received wizard: the supplier and receipt, the
// payment terms with what is payable, the received lines oldest first, the
// save's error, and "Save as Draft" beside "Submit Received" ("Update GRN" for
// a saved note).

#include "features/grn/domain/wizard/grn_wizard_draft.h"
#include "features/locations/data/models/location_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class AppButton;
class QVBoxLayout;
class QBoxLayout;
class QScrollArea;

class GrnStep3Screen : public QWidget {
 public:
  explicit GrnStep3Screen(bool isDark, QWidget* parent = nullptr);

  std::function<void(const QString& status)> onSave;

  void show(const GrnDraft& draft, const std::optional<VendorModel>& vendor,
            const std::optional<LocationModel>& location, const QString& symbol, bool editing);
  void setBusy(bool busy);
  // This wizard's own save error; none hides the box.
  void setError(const std::optional<QString>& error);

  [[nodiscard]] QLabel* summary() const { return m_summary; }
  [[nodiscard]] QLabel* totals() const { return m_totals; }
  [[nodiscard]] QLabel* products() const { return m_products; }
  [[nodiscard]] QLabel* errorBox() const { return m_error; }
  [[nodiscard]] AppButton* draftButton() const { return m_draft; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] QLabel* noVendorText() const { return m_noVendor; }
  // Whether the supplier and the payment terms stand side by side.
  [[nodiscard]] bool isTwoColumns() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool m_dark = false;
  QBoxLayout* m_columns = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_buttons = nullptr;
  QWidget* m_notesCard = nullptr;
  QLabel* m_notes = nullptr;
  QLabel* m_noVendor = nullptr;
  QLabel* m_summary;
  QLabel* m_totals;
  QLabel* m_products;
  QLabel* m_error;
  AppButton* m_draft;
  AppButton* m_submit;
};
