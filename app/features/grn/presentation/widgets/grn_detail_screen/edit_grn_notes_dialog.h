#pragma once

// "Edit Notes" of a goods received note: three to five lines holding the notes,
// "Cancel" and "Save". Save sends the trimmed text (blanks clear the notes);
// while it is on its way the field and both buttons are off and "Save" turns
// into a ring. A success closes the dialog, tells so and hands the note the back
// end returned to the caller; a failure tells why and keeps the text for another
// try. A click outside does not close it.

#include "features/grn/data/models/grn_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AppButton;
class CustomTextField;
class GrnRepository;

class EditGrnNotesDialog : public SurfacePanel {
 public:
  EditGrnNotesDialog(std::shared_ptr<GrnRepository> repository, QString grnId, const QString& notes,
                     std::function<void(const GrnModel&)> onUpdated, bool isDark);

  [[nodiscard]] CustomTextField* notesField() const { return m_field; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] AppButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] bool isSaving() const { return m_saving; }
  void save();

 private:
  static QCoro::Task<> send(QPointer<EditGrnNotesDialog> self, std::shared_ptr<GrnRepository> repository, QString id,
                            QString text, std::function<void(const GrnModel&)> onUpdated);
  void setSaving(bool saving);

  std::shared_ptr<GrnRepository> m_repository;
  QString m_id;
  std::function<void(const GrnModel&)> m_onUpdated;
  bool m_saving = false;
  CustomTextField* m_field = nullptr;
  AppButton* m_save = nullptr;
  AppButton* m_cancel = nullptr;
};

// Opens the dialog for the note's id and notes; completes when it closes.
QCoro::Task<> showEditGrnNotesDialog(QWidget* context, ProviderContainer& container, QString grnId, QString notes,
                                     std::function<void(const GrnModel&)> onUpdated);
