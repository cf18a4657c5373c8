#include "features/business/data/models/pdf_template_model.h"

#include "core/utils/json_reader.h"

PdfTemplateModel PdfTemplateModel::defaultTemplate() {
  PdfTemplateModel t;
  t.name = QStringLiteral("Classic Blue");
  return t;
}

PdfTemplateModel PdfTemplateModel::placeholder(const QString& id) {
  PdfTemplateModel t = defaultTemplate();
  t.id = id;
  return t;
}

PdfTemplateModel PdfTemplateModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const PdfTemplateModel d;
  PdfTemplateModel t;
  t.id = r.id();
  t.name = r.text(QStringLiteral("name"), d.name);
  t.primaryColor = r.text(QStringLiteral("primaryColor"), d.primaryColor);
  t.secondaryColor = r.text(QStringLiteral("secondaryColor"), d.secondaryColor);
  t.textColor = r.text(QStringLiteral("textColor"), d.textColor);
  t.fontFamily = r.text(QStringLiteral("fontFamily"), d.fontFamily);
  t.headerLayout = r.text(QStringLiteral("headerLayout"), d.headerLayout);
  t.tableHeaderBg = r.text(QStringLiteral("tableHeaderBg"), d.tableHeaderBg);
  t.tableHeaderColor = r.text(QStringLiteral("tableHeaderColor"), d.tableHeaderColor);
  t.businessId = r.optText(QStringLiteral("businessId"));
  t.isActive = r.flag(QStringLiteral("isActive"), d.isActive);
  return t;
}

OrderedJson PdfTemplateModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("primaryColor"), primaryColor);
  o.insert(QStringLiteral("secondaryColor"), secondaryColor);
  o.insert(QStringLiteral("textColor"), textColor);
  o.insert(QStringLiteral("fontFamily"), fontFamily);
  o.insert(QStringLiteral("headerLayout"), headerLayout);
  o.insert(QStringLiteral("tableHeaderBg"), tableHeaderBg);
  o.insert(QStringLiteral("tableHeaderColor"), tableHeaderColor);
  o.insert(QStringLiteral("businessId"), OrderedJson::textOrNull(businessId));
  o.insert(QStringLiteral("isActive"), isActive);
  return o;
}

OrderedJson PdfTemplateModel::toRequestJson() const {
  OrderedJson o = toJson();
  o.remove(QStringLiteral("_id"));
  o.remove(QStringLiteral("id"));
  return o;
}
