#pragma once

// The field tables of the business profile and its sub-records, the document
// and receipt print settings among them (business_model.h), in the order toJson
// writes them (core/utils/record_fields.h).

#include "features/business/data/models/business_model.h"

#include "core/utils/record_fields.h"

const RecordFields<PdfSettingsModel>& recordFields(const PdfSettingsModel*);
const RecordFields<PosPdfSettingsModel>& recordFields(const PosPdfSettingsModel*);
const RecordFields<PdfTemplateModel>& recordFields(const PdfTemplateModel*);
const RecordFields<RepairConfigModel>& recordFields(const RepairConfigModel*);
const RecordFields<ProductConfig>& recordFields(const ProductConfig*);
const RecordFields<RestaurantModules>& recordFields(const RestaurantModules*);
const RecordFields<RestaurantConfig>& recordFields(const RestaurantConfig*);
const RecordFields<AllowedPhases>& recordFields(const AllowedPhases*);
const RecordFields<HotelConfig>& recordFields(const HotelConfig*);
const RecordFields<SocialMediaModel>& recordFields(const SocialMediaModel*);
const RecordFields<CurrencyRate>& recordFields(const CurrencyRate*);
const RecordFields<BusinessModel>& recordFields(const BusinessModel*);
