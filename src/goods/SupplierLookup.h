#pragma once

#include "store/FbClient.h"

#include <QString>

class SupplierLookup
{
public:
    explicit SupplierLookup(const fb::Attachment &db);

    // True when a supplier of exactly that business name is registered.
    bool nameExists(const QString &name) const;

private:
    const fb::Attachment &m_db;
};
