/*
 * Turns sheet rows into checked members and writes those without problems to the database.
 * preview() reads the existing cards, members, groups and programs once, checks each row against
 * them and against earlier rows, and gathers the problems on the row. The caller hands the result
 * to store() with its choices for the missing groups. store() relies on those checks and writes
 * groups first, then members with their program sales, and last the payments for owing and points,
 * in one transaction.
 */
#include "shell/MemberImport.h"

#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "members/CustGroups.h"
#include "programs/ProgramSales.h"
#include "store/DateText.h"
#include "store/TextWidths.h"
#include "store/uDm.h"
#include "store/uSolarLunar.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

struct ProgramChoice
{
    int id = 0;
    QString name;
    int cntFlag = 0;
    int cnt = 0;
};

// What the database holds that a row is checked against.
struct Known
{
    QHash<QString, int> widths;
    QSet<QString> cards;
    QSet<QString> members; // name + "\n" + HP
    QHash<QString, int> groups; // name -> id
    QHash<QString, ProgramChoice> programsByName;
    QHash<int, ProgramChoice> programsById;
    int groupNameWidth = 50;
};

QString memberKey(const QString &name, const QString &hp)
{
    // The line break keeps the parts apart: "AB" with "1" and "A" with "B1" give different keys.
    // Only the name is trimmed, so hp must have the same form on both sides to match.
    return name.trimmed() + u'\n' + hp;
}

Known readKnown(const fb::Attachment &db)
{
    Known k;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    k.widths = textColumnWidths(tr, u"TB_CUSTOMER"_s);
    k.groupNameWidth = textColumnWidths(tr, u"TB_CUSTOMERGROUP"_s).value(u"CUSTGROUPNAME"_s, 50);
    {
        fb::Statement st(tr, u"SELECT CUSTNAME, HP, CARDNO FROM TB_CUSTOMER"_s);
        auto rs = st.query();
        while (rs.next()) {
            k.members.insert(memberKey(rs.value(0).toText(), rs.value(1).toText()));
            const QString card = rs.value(2).toText().trimmed();
            // Members without a card number are left out, so a blank never counts as a taken card.
            if (!card.isEmpty())
                k.cards.insert(card);
        }
    }
    {
        fb::Statement st(tr, u"SELECT PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT FROM TB_PROGRAMCODE "
                             "WHERE PROGUYN = 0 ORDER BY PGCODEIDNO"_s);
        auto rs = st.query();
        while (rs.next()) {
            const ProgramChoice p{rs.value(0).toInt(), rs.value(1).toText(), rs.value(2).toInt(), rs.value(3).toInt()};
            k.programsById.insert(p.id, p);
            // Rows come by ascending PGCODEIDNO, so of two programs with the same trimmed name the
            // lower id is found by name; the other can still be reached by its number.
            if (!k.programsByName.contains(p.name.trimmed()))
                k.programsByName.insert(p.name.trimmed(), p);
        }
    }
    tr.commit();
    for (const CustGroup &g : CustGroups(db).list()) {
        // Of groups whose trimmed names are equal the first listed wins; store() fills its map by
        // the same rule.
        if (!k.groups.contains(g.name.trimmed()))
            k.groups.insert(g.name.trimmed(), g.id);
    }
    return k;
}

QString cell(const QStringList &row, const QList<ImportField> &mapping, ImportField field)
{
    // A field without a column, or a row too short for it, reads as empty; if two columns carry
    // the same field, the first counts.
    const qsizetype column = mapping.indexOf(field);
    return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
}

} // namespace

int ImportPreview::goodRows() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const ImportedMember &r) { return r.isGood(); }));
}

MemberImport::MemberImport(const fb::Attachment &db, int cardNoLength) : m_db(db), m_cardNoLength(cardNoLength) {}

ImportPreview MemberImport::preview(const ImportSheet &sheet, const QList<ImportField> &mapping,
                                    const QDate &today) const
{
    const Known known = readKnown(m_db);
    using F = ImportField;
    ImportPreview out;
    out.encoding = sheet.encoding;
    QHash<QString, int> cardLines;
    QHash<QString, int> memberLines;
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const QStringList &row = sheet.rows[i];
        if (std::all_of(row.begin(), row.end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue;
        const auto text = [&](F field) { return cell(row, mapping, field); };
        ImportedMember r;
        r.line = int(i + 1);
        MemberRecord &m = r.member;
        QStringList &problems = r.problems;
        m.custName = text(F::Name);
        if (m.custName.isEmpty())
            problems << u"이름이 없습니다."_s;
        m.hp = readTelNo(text(F::Mobile));
        m.homeTel = readTelNo(text(F::HomeTel));
        m.homeJuso1 = text(F::Address);
        m.email = text(F::Email);
        m.memo1 = text(F::Memo);
        m.cardNo = padCardNo(text(F::CardNo), m_cardNoLength);
        m.regDate = today;
        m.lastOrder = today;
        // No value means text that cannot be read, which is a problem; an invalid date is let
        // through and only leaves the fields derived from the birthday unset.
        if (const auto birthday = readTypedDate(text(F::Birthday), today)) {
            m.birthday = *birthday;
            if (birthday->isValid()) {
                m.bsl = u"양"_s;
                m.yBirthday = ThisYearDate(birthday->toString(kDateFormat), false, today);
                m.nai = AgeOf(*birthday, today);
            }
        } else {
            problems << u"생년월일을 날짜로 읽을 수 없습니다: %1"_s.arg(text(F::Birthday));
        }
        if (const auto sex = readSex(text(F::Sex)))
            m.fm = *sex;
        else
            problems << u"성별을 읽을 수 없습니다: %1"_s.arg(text(F::Sex));
        if (const QString tooLong = memberTextProblem(known.widths, m); !tooLong.isEmpty())
            problems << tooLong;

        // The database is checked first, then the earlier rows. value() gives 0 for a card not
        // seen yet, which is never a data row's line, the lowest being 2. A row claims its card
        // even when it has other problems, so a later row with the same card is refused too.
        if (!m.cardNo.isEmpty()) {
            if (known.cards.contains(m.cardNo))
                problems << u"카드번호 %1은(는) 이미 다른 회원이 쓰고 있습니다."_s.arg(m.cardNo);
            else if (const int first = cardLines.value(m.cardNo); first > 0)
                problems << u"카드번호 %1이(가) 파일의 %2행에도 있습니다."_s.arg(m.cardNo).arg(first);
            else
                cardLines.insert(m.cardNo, r.line);
        }
        // Both parts are needed: without a mobile number, two people who share a name would be
        // taken for one member.
        if (!m.custName.isEmpty() && !m.hp.isEmpty()) {
            const QString key = memberKey(m.custName, m.hp);
            if (known.members.contains(key))
                problems << u"같은 이름과 휴대폰의 회원이 이미 있습니다."_s;
            else if (const int first = memberLines.value(key); first > 0)
                problems << u"같은 이름과 휴대폰의 회원이 파일의 %1행에도 있습니다."_s.arg(first);
            else
                memberLines.insert(key, r.line);
        }

        r.groupName = text(F::Group);
        if (r.groupName.size() > known.groupNameWidth)
            problems << u"회원그룹은(는) %1자까지 입력할 수 있습니다."_s.arg(known.groupNameWidth);

        const QString program = text(F::Program);
        const auto start = readTypedDate(text(F::StartDate), today);
        const auto end = readTypedDate(text(F::EndDate), today);
        if (!start)
            problems << u"시작일을 날짜로 읽을 수 없습니다: %1"_s.arg(text(F::StartDate));
        if (!end)
            problems << u"종료일을 날짜로 읽을 수 없습니다: %1"_s.arg(text(F::EndDate));
        const QString remainingText = text(F::RemainingCount);
        if (!program.isEmpty()) {
            bool isCode = false;
            const int code = program.toInt(&isCode);
            const ProgramChoice *found = nullptr;
            // The name goes first, so a program named "10" is preferred to the one with id 10.
            // isCode guards the lookup by number, because toInt() gives 0 for text that is no
            // number.
            if (const auto byName = known.programsByName.constFind(program); byName != known.programsByName.constEnd())
                found = &*byName;
            else if (const auto byId = known.programsById.constFind(code); isCode && byId != known.programsById.constEnd())
                found = &*byId;
            if (!found) {
                problems << u"프로그램 %1을(를) 찾을 수 없습니다."_s.arg(program);
            } else {
                r.programId = found->id;
                r.programName = found->name;
                // An unreadable date is already reported above, so presence and order are checked
                // only when both could be read. Equal dates pass.
                if (start && end) {
                    r.startDate = *start;
                    r.endDate = *end;
                    if (!start->isValid() || !end->isValid())
                        problems << u"프로그램의 시작일과 종료일이 필요합니다."_s;
                    else if (*end < *start)
                        problems << u"종료일이 시작일보다 앞섭니다."_s;
                }
                if (!remainingText.isEmpty()) {
                    bool ok = false;
                    // Commas are dropped before the conversion, so "1,000" reads as 1000. The
                    // remaining count may run from 0 to the program's count: with a count of 30
                    // and 12 left, usedCount becomes 18. An empty cell leaves it 0, and store()
                    // then records no uses.
                    const int remaining = QString(remainingText).remove(u',').toInt(&ok);
                    if (!ok || remaining < 0)
                        problems << u"잔여횟수를 읽을 수 없습니다: %1"_s.arg(remainingText);
                    else if (found->cntFlag != 3 || found->cnt <= 0)
                        problems << u"잔여횟수는 기간 전체 횟수제 프로그램에만 넣을 수 있습니다."_s;
                    else if (remaining > found->cnt)
                        problems << u"잔여횟수가 프로그램의 횟수(%1)보다 많습니다."_s.arg(found->cnt);
                    else
                        r.usedCount = found->cnt - remaining;
                }
            }
        } else if ((start && start->isValid()) || (end && end->isValid()) || !remainingText.isEmpty()) {
            // Without a sale to carry them these values would be lost, so the row is refused
            // instead.
            problems << u"프로그램 없이 기간이나 잔여횟수가 있습니다."_s;
        }

        const auto amount = [&](F field, const QString &caption, Money &into) {
            const auto value = readAmount(text(field));
            if (!value)
                problems << u"%1을(를) 금액으로 읽을 수 없습니다: %2"_s.arg(caption, text(field));
            else
                into = *value;
        };
        amount(F::Owing, u"미수금"_s, r.owing);
        amount(F::Points, u"적립금"_s, r.points);

        // Must stay below all the checks: isGood() is final only here, and a group named only by
        // refused rows must not be asked about or made.
        if (r.isGood() && !r.groupName.isEmpty() && !known.groups.contains(r.groupName)
            && !out.missingGroups.contains(r.groupName))
            out.missingGroups << r.groupName;
        out.rows << r;
    }
    return out;
}

ImportResult MemberImport::store(const ImportPreview &preview, const GroupChoices &groups, const TLogInInfo &by,
                                 const QDateTime &now, const ImportProgress &progress) const
{
    requireLevel1(by);
    const QList<MemberGroupChoice> inUse = Members(m_db).groupChoices();
    QHash<QString, int> groupIds;
    for (const CustGroup &g : CustGroups(m_db).list()) {
        if (!groupIds.contains(g.name.trimmed()))
            groupIds.insert(g.name.trimmed(), g.id);
    }
    const int firstGroup = inUse.isEmpty() ? 0 : inUse.front().id;
    const int total = preview.goodRows();

    ImportResult result;
    // One transaction for the whole file: the members, their documents and
    // their totals stand together or not at all, whatever stops the import.
    fb::Transaction tr(m_db);
    CustGroups groupStore(m_db);
    // Groups come before the members because each member row needs its group's id. They are made
    // in the import's own transaction, so a cancelled import leaves no new group behind.
    for (const QString &name : preview.missingGroups) {
        const int chosen = groups.value(name, 0);
        if (chosen > 0) {
            groupIds.insert(name, chosen);
            continue;
        }
        CustGroup group;
        group.name = name;
        groupIds.insert(name, groupStore.save(tr, by, group));
        ++result.groupsMade;
    }

    struct Balance
    {
        int custNo;
        Money owing;
        Money points;
        QDate lastOrder;
    };
    QList<Balance> balances;
    const ProgramSales sales(m_db);
    int done = 0;
    for (const ImportedMember &row : preview.rows) {
        if (!row.isGood())
            continue;
        // The preview stays unchanged; the copy takes the group and, from the insert, the id that
        // the sale, the uses and the balance refer to.
        MemberRecord m = row.member;
        m.groupId = row.groupName.isEmpty() ? firstGroup : groupIds.value(row.groupName, firstGroup);
        Members::insertRow(tr, m);
        ++result.members;
        if (row.programId > 0) {
            ProgramSaleEntry entry;
            entry.pay.programcode = row.programId;
            entry.custNo = m.id;
            entry.lastOrdDate = m.lastOrder;
            entry.saleDateTime = now;
            entry.startDate = row.startDate;
            entry.endDate = row.endDate;
            entry.memo = CustInpay::carriedOverRemark();
            entry.damdang = by.FUserName;
            const int saleId = sales.store(tr, entry, by);
            // The sale has to be stored first, since the uses refer to its saleId. They are dated
            // to midnight of the program's start date.
            if (row.usedCount > 0) {
                const QDateTime usedAt(row.startDate.isValid() ? row.startDate : now.date(), QTime(0, 0));
                VisitStore::recordCarriedUses(tr, m.id, saleId, row.programId, row.usedCount, usedAt);
            }
            ++result.programSales;
        }
        // Only set aside here, because each payment needs a sales code and those are drawn after
        // the loop. A row with neither owing nor points gets no payment.
        if (row.owing != Money() || row.points != Money())
            balances.append({m.id, row.owing, row.points, m.lastOrder});
        ++done;
        // The exception leaves before commit(), so the rows written so far do not stand.
        if (progress && !progress(done, total))
            throw ImportCancelled();
    }
    // The day's sales codes are drawn last, so that their counter row stays
    // locked only for the payments' part of the import.
    const QStringList codes = takeSalesCodes(tr, now.date(), int(balances.size()));
    // One code was drawn for each balance, so codes[i] belongs to balances[i].
    for (qsizetype i = 0; i < balances.size(); ++i) {
        const Balance &b = balances[i];
        CustInpay::storeCarriedOver(tr, codes[i], b.custNo, b.owing, b.points, now, by.FUserName, b.lastOrder);
        ++result.balances;
    }
    // The last chance to cancel, after the payments are written and before the commit. With good
    // rows present, the full count is thus reported a second time.
    if (progress && !progress(total, total))
        throw ImportCancelled();
    tr.commit();
    return result;
}

QString importReport(const ImportPreview &preview)
{
    const int good = preview.goodRows();
    QString out = u"전체 %1행, 가져올 수 있는 행 %2, 문제가 있는 행 %3\n"_s.arg(preview.rows.size()).arg(good).arg(
        preview.rows.size() - good);
    if (!preview.missingGroups.isEmpty())
        out += u"없는 회원그룹: %1\n"_s.arg(preview.missingGroups.join(u", "_s));
    for (const ImportedMember &r : preview.rows) {
        if (!r.isGood())
            out += u"%1행 %2: %3\n"_s.arg(r.line).arg(r.member.custName, r.problems.join(u" "_s));
    }
    return out;
}
