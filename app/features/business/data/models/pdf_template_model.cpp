#include "features/business/data/models/pdf_template_model.h"

#include "features/business/data/models/json_read.h"

using namespace business_json;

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
  const PdfTemplateModel d;
  PdfTemplateModel t;
  t.id = idOf(json);
  t.name = stringOr(json, QStringLiteral("name"), d.name);
  t.primaryColor = stringOr(json, QStringLiteral("primaryColor"), d.primaryColor);
  t.secondaryColor = stringOr(json, QStringLiteral("secondaryColor"), d.secondaryColor);
  t.textColor = stringOr(json, QStringLiteral("textColor"), d.textColor);
  t.fontFamily = stringOr(json, QStringLiteral("fontFamily"), d.fontFamily);
  t.headerLayout = stringOr(json, QStringLiteral("headerLayout"), d.headerLayout);
  t.tableHeaderBg = stringOr(json, QStringLiteral("tableHeaderBg"), d.tableHeaderBg);
  t.tableHeaderColor = stringOr(json, QStringLiteral("tableHeaderColor"), d.tableHeaderColor);
  t.businessId = optString(json, QStringLiteral("businessId"));
  t.isActive = boolOr(json, QStringLiteral("isActive"), d.isActive);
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
  o.insert(QStringLiteral("businessId"), optText(businessId));
  o.insert(QStringLiteral("isActive"), isActive);
  return o;
}

OrderedJson PdfTemplateModel::toRequestJson() const {
  OrderedJson o = toJson();
  o.remove(QStringLiteral("_id"));
  o.remove(QStringLiteral("id"));
  return o;
}
