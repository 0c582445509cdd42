#pragma once

// The suppliers ("거래처") the centre buys its goods from: the record of one
// supplier, the list the picker shows, and the delete of a supplier with
// every purchase, payment and purchase line it has.

#include "controls/GridRows.h"
#include "store/FbClient.h"
#include "store/uGlobalConst.h"

#include <QString>

#include <optional>

// One TB_COMPANY row.
struct SupplierRecord
{
    int id = 0;         // COMPANYIDNO; 0 for a supplier not stored yet
    QString sangho;     // SANGHO, the business name (required)
    QString sano;       // SANO, the business registration number
    QString uptae;      // UPTAE, business type
    QString jongmok;    // JONGMOK, business item
    QString ceoName;    // CEONAME
    QString zipcode;    // ZIPCODE
    QString juso1;      // JUSO1
    QString juso2;      // JUSO2
    QString tel;        // TEL
    QString fax;        // FAX
    QString hp1;        // HP1
    QString hp2;        // HP2
    QString damdang;    // CDAMDANG, the contact person
    QString email1;     // EMAIL1
    QString email2;     // EMAIL2
    QString onlineNo;   // ONLINENO, bank account number
    QString bankName;   // BANKNAME
    QString onlineName; // ONLINENAME, account holder
    QString memo;       // MEMO1

    friend bool operator==(const SupplierRecord &, const SupplierRecord &) = default;
};

class Suppliers
{
public:
    explicit Suppliers(const fb::Attachment &db);

    std::optional<SupplierRecord> load(int id) const;

    // Stores the record: a new one (id 0) gets its id from GEN_TB_COMPANY_IDNO
    // first. Returns the id. Throws fb::Error with the field's message when the
    // name is empty ("상호는 반드시 입력해야합니다.") or a text is longer than
    // its column, and on any database failure (nothing stored).
    int save(const SupplierRecord &record) const;

    // The picker's list, by name: COMPANYIDNO, SANGHO, SANO, CEONAME, TEL and
    // JUSO (JUSO1 and JUSO2 joined by a space).
    GridRows list() const;

    // Deletes the supplier, all its TB_BUY rows (BCOMPIDNO) and all its
    // TB_BUY_DETAIL lines (BDCOMPIDNO) in one transaction. Level 1 only
    // (NoRightError before anything is touched). Throws fb::Error.
    void remove(const TLogInInfo &op, int id) const;

private:
    const fb::Attachment &m_db;
};
