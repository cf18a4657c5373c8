/*
 * Maps a PDF template to and from JSON through one field table that fromJson and toJson share, and
 * builds the built-in template from the struct's member defaults.
 */
#include "features/business/data/models/pdf_template_model.h"

#include "features/business/data/models/business_fields.h"

PdfTemplateModel PdfTemplateModel::defaultTemplate() {
  PdfTemplateModel t;
  // Only the name differs from a default-built template, whose own name is "Classic"; the colours,
  // font and layout are the member defaults.
  t.name = QStringLiteral("Classic Blue");
  return t;
}

PdfTemplateModel PdfTemplateModel::placeholder(const QString& id) {
  PdfTemplateModel t = defaultTemplate();
  t.id = id;
  return t;
}

// The unnamed pointer is never read; its type alone selects this overload.
const RecordFields<PdfTemplateModel>& recordFields(const PdfTemplateModel*) {
  using M = PdfTemplateModel;
  static const RecordFields<M> table{
      field<&M::id, fieldkind::IdText>("_id", {.alternate = "id"}),
      field<&M::name>("name"),
      field<&M::primaryColor>("primaryColor"),
      field<&M::secondaryColor>("secondaryColor"),
      field<&M::textColor>("textColor"),
      field<&M::fontFamily>("fontFamily"),
      field<&M::headerLayout>("headerLayout"),
      field<&M::tableHeaderBg>("tableHeaderBg"),
      field<&M::tableHeaderColor>("tableHeaderColor"),
      field<&M::businessId>("businessId"),
      field<&M::isActive>("isActive"),
  };
  return table;
}

PdfTemplateModel PdfTemplateModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PdfTemplateModel>().strict(json);
}
OrderedJson PdfTemplateModel::toJson() const { return fieldsOf<PdfTemplateModel>().write(*this); }

OrderedJson PdfTemplateModel::toRequestJson() const {
  OrderedJson o = toJson();
  // The id travels in the request path, not in the body, so both spellings of the key go.
  o.remove(QStringLiteral("_id"));
  o.remove(QStringLiteral("id"));
  return o;
}
