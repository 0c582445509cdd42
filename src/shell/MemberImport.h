#pragma once

// The member import: the rows of a workbook or CSV file (shell/ImportSheet.h)
// turned into members with their groups, a carried-over program and the
// owing and points they bring, checked as the member record checks a member
// before anything is stored, and stored in one transaction through the
// owners of each document: the member row (Members), its group (CustGroups),
// the program sale marked "이월" (ProgramSales) with the uses made so far
// (VisitStore), the owing and points as a carried-over payment on account
// (CustInpay). It sits in shell because it asks the owners of programs and
// goods, which stand above members.

#include "members/Members.h"
#include "shell/ImportSheet.h"
#include "shell/MemberImportRules.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One data row of the file as it will be stored, with what is wrong with it.
struct ImportedMember
{
    int line = 0;          // the row's number in the file (the captions are row 1)
    MemberRecord member;   // id 0 until stored
    QString groupName;     // as the file names it; empty takes the first group in use
    int programId = 0;     // PGCODEIDNO; 0 without a program
    QString programName;
    QDate startDate;
    QDate endDate;
    int usedCount = 0;     // uses made before: the program's count less the remaining count
    Money owing;
    Money points;
    QStringList problems;  // in Korean; empty for a row that can be stored

    bool isGood() const { return problems.isEmpty(); }
};

struct ImportPreview
{
    QString encoding;
    QList<ImportedMember> rows;
    QStringList missingGroups;  // group names of good rows that no group has, in file order

    int goodRows() const;
};

// Where each missing group goes: the id of an existing group, or 0 (or no
// entry) to make a new group of that name.
using GroupChoices = QHash<QString, int>;

struct ImportResult
{
    int members = 0;
    int programSales = 0;
    int balances = 0;     // carried-over payments on account
    int groupsMade = 0;
};

// Told after each stored row; returning false cancels the import, and nothing is stored.
using ImportProgress = std::function<bool(int done, int total)>;

class ImportCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "import cancelled"; }
};

class MemberImport
{
public:
    // cardNoLength: the card numbers are padded with "0" as the member record pads them.
    MemberImport(const fb::Attachment &db, int cardNoLength);

    // Every data row checked against the database as it is now. Throws fb::Error.
    ImportPreview preview(const ImportSheet &sheet, const QList<ImportField> &mapping, const QDate &today) const;

    // Stores the good rows of the preview in one transaction, committed at the
    // end: after a failure, a cancel or a crash nothing of the import stands.
    // For level 1 (NoRightError before anything is touched). Throws fb::Error
    // or ImportCancelled.
    ImportResult store(const ImportPreview &preview, const GroupChoices &groups, const TLogInInfo &by,
                       const QDateTime &now, const ImportProgress &progress = {}) const;

private:
    const fb::Attachment &m_db;
    int m_cardNoLength;
};

// What the screen and pomiadmin print about a preview: the counts, the
// missing groups and every row with a problem and its reasons.
QString importReport(const ImportPreview &preview);
