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

// The selection that reads every member for a kind. It has one parameter,
// :pattern, that takes memberSearchPattern(text). The telephone kind looks in
// the three telephone columns at once, so a member found through two of its
// numbers is listed once. In member order.
QString memberSearchSql(MemberSearchKind kind);

class MemberSearch
{
public:
    explicit MemberSearch(const fb::Attachment &db);

    // The members found, in member order, read in a transaction of their own.
    // A text at least one search piece long (see upgradeMemberSearch) reads
    // only the members who hold its rarest piece, and checks them with the
    // same LIKEs as the selection that reads every member; a shorter text, a
    // text whose every piece thousands of members hold, or a database whose
    // pieces are not made yet, reads every member. The rows come from the
    // narrow copy of the members (upgradeMemberSearchRows) once it stands,
    // from the member rows before. Throws fb::Error.
    QList<MemberSearchRow> search(MemberSearchKind kind, const QString &text) const;
    // Only the first `first` of them (all for 0), in member order: the rows
    // read in member order stop there, so a text that thousands of members
    // hold gives its first screenful at once.
    QList<MemberSearchRow> search(MemberSearchKind kind, const QString &text, int first) const;
    // The same in the caller's transaction.
    QList<MemberSearchRow> search(fb::Transaction &tr, MemberSearchKind kind, const QString &text,
                                  int first = 0) const;
    // Every member read, whatever the text (memberSearchSql): what search()
    // must always agree with.
    QList<MemberSearchRow> scan(fb::Transaction &tr, MemberSearchKind kind, const QString &text) const;

private:
    const fb::Attachment &m_db;
};
