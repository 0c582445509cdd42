#pragma once

// The member search: active members whose name, telephone numbers, workplace
// or car number contain a typed text. Dormant members are never found.

#include "store/FbClient.h"

#include <QDate>
#include <QList>
#include <QString>

// In the order of the choice list of the search screen (stored as its index).
enum class MemberSearchKind { Name = 0, Phone = 1, OfficeName = 2, CarNumber = 3 };

// One row of the result list.
struct MemberSearchRow
{
    int id = 0;          // CUSTOMERIDNO
    QString name;        // CUSTNAME
    QString homeTel;     // HOMETEL
    QString hp;          // HP
    QDate birthday;      // BIRTHDAY
    QString carNumber;   // CARNUMBER
    QString officeName;  // OFFICENAME
    QString officeTel;   // OFFICETEL
    QString homeJuso;    // HOMEJUSO1 + HOMEJUSO2
    QString officeJuso;  // OFFICEJUSO1 + OFFICEJUSO2

    bool operator==(const MemberSearchRow &) const = default;
};

// The LIKE pattern for "contains the text": the text between two "%", with
// "%", "_" and the escape character "\" in it standing for themselves.
QString memberSearchPattern(const QString &text);

// The selection for a kind. It has one parameter, :pattern, that takes
// memberSearchPattern(text). The telephone kind is the set union of three
// selections, one per telephone column, so a member found through two of its
// numbers is listed once.
QString memberSearchSql(MemberSearchKind kind);

class MemberSearch
{
public:
    explicit MemberSearch(const fb::Attachment &db);

    // The members found, in no particular order, read in a transaction of
    // their own. Throws fb::Error.
    QList<MemberSearchRow> search(MemberSearchKind kind, const QString &text) const;
    // The same in the caller's transaction.
    QList<MemberSearchRow> search(fb::Transaction &tr, MemberSearchKind kind, const QString &text) const;

private:
    const fb::Attachment &m_db;
};
