#pragma once

#include "store/FbClient.h"

#include <QString>

// True when a supplier of exactly that business name is registered.
bool supplierNameExists(const fb::Attachment &db, const QString &name);
