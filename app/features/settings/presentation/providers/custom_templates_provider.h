#pragma once

// The business's own PDF colour templates: create, update and delete through the
// business repository, then every reader of the shared template list loads it
// again. The list itself is activeTemplatesProvider's; this holder keeps only
// how the last operation went (the template screens turn it into toasts).
// Created at first read and kept for the run.

#include "features/business/data/models/business_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

enum class CustomTemplateStatus { initial, loading, success, error };

struct CustomTemplateState {
  CustomTemplateStatus status = CustomTemplateStatus::initial;
  std::optional<QString> errorMessage{};

  friend bool operator==(const CustomTemplateState&, const CustomTemplateState&) = default;
};

class CustomTemplatesNotifier : public StateNotifier<CustomTemplateState> {
 public:
  explicit CustomTemplatesNotifier(Ref ref) : m_ref(std::move(ref)) {}

  // True when the back end took the change. An update or delete of the
  // business's general template reloads the profile: an update waits for it, a
  // delete starts it and goes on.
  QCoro::Task<bool> createTemplate(PdfTemplateModel pdfTemplate);
  QCoro::Task<bool> updateTemplate(QString templateId, PdfTemplateModel pdfTemplate);
  QCoro::Task<bool> deleteTemplate(QString templateId);

 private:
  enum class Operation { create, update, remove };
  QCoro::Task<bool> run(Operation operation, QString templateId, PdfTemplateModel pdfTemplate);

  Ref m_ref;
};

extern const Provider<CustomTemplatesNotifier> customTemplatesProvider;
