#pragma once

// The account titles of the cash book (TB_GAEJUNG) on the shared code table:
// the lists of the title screen and the entry dialogs, store, the check that
// no entry uses a title, and delete. Each call runs in a transaction of its
// own and commits at once; database failures are thrown as fb::Error.

#include "store/uGlobalConst.h"

#include <QList>
#include <QString>

class CodeTable;
namespace fb {
class Attachment;
}

// One row of TB_GAEJUNG.
struct AccountTitle
{
    int id = 0;     // GJIDNO; 0 until the row is stored
    QString name;   // GJNAME
    QString kind;   // GJGUBUN: kIncome or kExpense

    static QString kIncome() { return QStringLiteral("수입"); }
    static QString kExpense() { return QStringLiteral("지출"); }

    friend bool operator==(const AccountTitle &, const AccountTitle &) = default;
};

class AccountTitles
{
public:
    enum class Order { ById, ByKindAndName };

    explicit AccountTitles(const fb::Attachment &db);

    QList<AccountTitle> list(Order order = Order::ById) const;
    // The titles are kept by level 1: save and remove refuse any other
    // operator (op) with NoRightError before anything is touched.

    // Stores the title: a new one (id 0) gets its id from
    // GEN_TB_GEAJUNGD_IDNO first. Returns the id. A name longer than its
    // column is refused with the message that names it.
    int save(const TLogInInfo &op, const AccountTitle &title) const;
    // True when an entry of the cash book has the title.
    bool inUse(int id) const;
    void remove(const TLogInInfo &op, int id) const;

private:
    CodeTable table() const;
    const fb::Attachment &m_db;
};
