#pragma once
// Pictures and pages the back office serves itself, so sample data never points at
// another host: generated icons and banners, and the files agents uploaded.
#include "office_common.h"

// Keeps an uploaded file in memory and gives its address path ("/uploads/...").
QString officeStoreUpload(BackOffice &bo, const OfficeFile &file);
