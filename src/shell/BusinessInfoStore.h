#pragma once

// The centre's own business data: the one row of TB_USERINFO, edited by the
// business information screen. Receipts read it through TDm::GetUserInfo.

#include "store/uGlobalConst.h"

#include <QString>

namespace fb {
class Attachment;
}

struct BusinessInfo
{
    int num = 1; // NUM, the key
    QString sangho;
    QString sano;
    QString ceoName;
    QString uptae;
    QString jongmok;
    QString zipCode;
    QString juso1;
    QString juso2;
    QString tel;
    QString ddd;
    QString notice;
};

class BusinessInfoStore
{
public:
    explicit BusinessInfoStore(const fb::Attachment &db);

    // Reads the row. When the table is empty it first inserts the row NUM = 1
    // and commits, so that the table holds its row even if the operator then
    // cancels. Throws fb::Error.
    BusinessInfo open() const;

    // Writes every column of the row with the key info.num and commits.
    // Level 1 only (NoRightError before anything is touched). Throws
    // fb::Error; nothing is written then.
    void save(const TLogInInfo &op, const BusinessInfo &info) const;

private:
    const fb::Attachment &m_db;
};
