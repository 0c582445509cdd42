#pragma once

// One member's row of TB_CUSTOMER as the member record screen edits it, the
// statements that load, store and delete it, and the card number and
// telephone rules of its fields.

#include "store/FbClient.h"
#include "store/Money.h"
#include "store/TelNo.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Every column of TB_CUSTOMER that the member record screen reads and writes.
struct MemberRecord
{
    int id = 0;      // CUSTOMERIDNO; 0 until the row is first stored
    int groupId = 0; // GROUPIDNO
    QString cardNo;  // CARDNO
    QString custName;
    QString hp;
    QString homeTel;
    QString homeZipCode;
    QString homeJuso1;
    QString homeJuso2;
    QString officeName;
    QString offPosition;
    QString officeTel;
    QString officeEx;
    QString officeZipCode;
    QString officeJuso1;
    QString officeJuso2;
    QString carNumber;
    QDate birthday;
    QString bsl; // "양", "음" or empty
    QDate yBirthday;
    QDate marryDay;
    QString msl;
    QDate yMarryDay;
    int nai = 0;
    QString fm; // "남", "여" or empty
    QString email;
    bool dmSms = false;
    bool dmEmail = false;
    bool dmPost = false;
    int dmTo = 0; // 0 home, 1 workplace
    QString memo1;
    Money totAmount;
    Money misuPay;
    Money bonusPoint;
    int issuedCnt = 0;
    int ordCnt = 0;
    QDate regDate;
    QDate lastOrder;
    int picIndx = 0; // carried along, never set here

    bool operator==(const MemberRecord &) const = default;
};

// An entry of the group choice: a group in use.
struct MemberGroupChoice
{
    int id = 0;
    QString name;
};

class Members
{
public:
    explicit Members(const fb::Attachment &db);

    // The member with that id; nothing unless exactly one row has it.
    std::optional<MemberRecord> load(int id) const;

    // Stores the row and commits: a member without an id is inserted with the
    // next value of GEN_TB_CUSTOMER_IDNO (written back into the record), others
    // are updated. Throws fb::Error; nothing is stored then. A typed text
    // that cannot be stored (textWidthProblem, store/TextWidths.h) and a name
    // holding ';' are refused so, with a message naming the field.
    void save(MemberRecord &member) const;
    // The insert of save() in the caller's transaction, without committing and
    // without the width check (the caller runs memberTextProblem first).
    static void insertRow(fb::Transaction &tr, MemberRecord &member);

    // True when more than one member holds the card number (run after the row
    // holding it was stored). Throws fb::Error.
    bool isCardHeldByAnother(const QString &cardNo) const;

    // The member row itself, in the caller's transaction: part of deleting a
    // member with everything of it (shell/MemberRemoval.h), which is the only
    // caller. False when no row had the id.
    static bool removeRow(fb::Transaction &tr, int id);

    // The groups in use, by id. Throws fb::Error.
    QList<MemberGroupChoice> groupChoices() const;

private:
    const fb::Attachment &m_db;
};

// The message for a typed text of the member too long for its column, with
// the caption of the member record ("차번은(는) 20자까지 입력할 수
// 있습니다."); empty when every text fits.
QString memberTextProblem(const QHash<QString, int> &widths, const MemberRecord &member);

// A card number as it is stored when the card field is left: blanks trimmed,
// then "0" put in front up to the card number length. Empty stays empty; a
// longer number stays as it is.
QString padCardNo(const QString &text, int cardNoLength);
