#pragma once

// The favourite postal addresses (TB_ZIPCODE): the short list the address
// search offers on its second page and the address book edits. Each call runs
// in a transaction of its own and commits at once; failures are fb::Error.

#include "store/FbClient.h"

#include <QList>
#include <QString>

struct FavouriteAddress
{
    int num = 0; // 0 for a row not stored yet
    QString zipcode;
    QString juso1;
    QString juso2;
};

class Favourites
{
public:
    explicit Favourites(const fb::Attachment &db);

    // Every favourite, in the order the table gives them.
    QList<FavouriteAddress> list() const;
    // Stores a new row (NUM from GEN_TB_ZIPCODE_ID) and returns its NUM. The
    // same address may be kept more than once.
    int add(const QString &zipcode, const QString &juso1, const QString &juso2) const;
    void update(int num, const QString &zipcode, const QString &juso1, const QString &juso2) const;
    void remove(int num) const;

private:
    const fb::Attachment &m_db;
};
