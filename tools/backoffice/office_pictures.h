#pragma once
// Pictures and pages the back office serves itself, so sample data never points at
// another host: generated icons and banners, and the files agents uploaded.
#include "office_common.h"

// Keeps an uploaded file under the office's data folder and gives its address path
// ("/uploads/..."); empty when it could not be written.
QString officeStoreUpload(BackOffice &bo, const OfficeFile &file);
