#include "Checks.h"
#include "Desk.h"

#include "devices/VisitStore.h"
#include "programs/ProgramSales.h"

#include "support/EmbeddedDbTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2040, 1, 1);

class ReliabilityChecksTest : public EmbeddedDbTest
{
protected:
    void SetUp() override { fixture = setUpFixture(db, 2, 2, kDay); }

    // One visit of the visit member: both of its programs ticked.
    void visit(const QDateTime &at)
    {
        const VisitStore store(db);
        QList<VisitEntryRow> rows;
        for (const VisitProgram &p : store.validPrograms(fixture.visitMember, at.date()))
            rows.push_back({p.salesId, p.progCode, false});
        ASSERT_EQ(rows.size(), 2);
        store.recordEntry(fixture.visitMember, rows, at);
    }

    Fixture fixture;
};

// The member account deletes one row of a visit: the visit is in part, and
// only the visit named as deleted from is let pass.
TEST_F(ReliabilityChecksTest, visitLeftInPartByADeleteIsFoundUnlessNamed)
{
    const QDateTime first(kDay, QTime(9, 0));
    const QDateTime second(kDay, QTime(10, 0));
    visit(first);
    visit(second);
    ASSERT_TRUE(checkPartialDocuments(db, fixture).isEmpty());

    const QList<DocumentKey> rows = documentsFor(db, DocKind::Visit, DocAction::Delete, fixture);
    ASSERT_EQ(rows.size(), 4);
    const DocumentKey &row = rows.front();
    ASSERT_EQ(row.part, first.toString(Qt::ISODate));
    VisitStore(db).remove(row.id, deskOperator());
    EXPECT_FALSE(documentExists(db, DocKind::Visit, DocAction::Delete, row, fixture));

    const struct
    {
        QSet<QString> named;
        qsizetype findings;
    } cases[] = {
        {{}, 1},
        {{second.toString(Qt::ISODate)}, 1},
        {{first.toString(Qt::ISODate)}, 0},
    };
    for (const auto &c : cases) {
        DeletedParts deleted;
        deleted.visits = c.named;
        const QStringList findings = checkPartialDocuments(db, fixture, deleted);
        EXPECT_EQ(findings.size(), c.findings) << findings.join(u'\n').toStdString();
    }
}

// A delete takes the sale off the totals but leaves LASTORDER: the exact rule
// finds that, the rule for runs with deletes does not; a LASTORDER before the
// member's last document is found by both.
TEST_F(ReliabilityChecksTest, lastOrderAfterADeleteIsNotBeforeTheLastDocument)
{
    const int member = fixture.members.front();
    ProgramSaleEntry e;
    e.pay.programcode = fixture.program;
    e.pay.Salepay = Money::fromUnits(60000);
    e.pay.CashPay = e.pay.Salepay;
    e.custNo = member;
    e.saleDateTime = QDateTime(kDay, QTime(9, 0));
    e.startDate = kDay;
    e.endDate = kDay.addMonths(1).addDays(-1);
    const int id = ProgramSales(db).store(e, deskOperator());
    ASSERT_TRUE(checkMemberTotals(db, {member}).isEmpty());

    ProgramSales(db).remove(id, deskOperator());
    EXPECT_EQ(checkMemberTotals(db, {member}).size(), 1);
    EXPECT_TRUE(checkMemberTotals(db, {member}, LastOrder::NotBefore).isEmpty());

    e.saleDateTime = QDateTime(kDay.addDays(1), QTime(9, 0));
    ProgramSales(db).store(e, deskOperator());
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET LASTORDER = :d WHERE CUSTOMERIDNO = :id"_s);
        st.set(u"d"_s, kDay).set(u"id"_s, member).execute();
        tr.commit();
    }
    for (const LastOrder rule : {LastOrder::Exact, LastOrder::NotBefore})
        EXPECT_EQ(checkMemberTotals(db, {member}, rule).size(), 1);
}

// The key of a contest goes to a desk as one word of a line: a remark with
// blanks and slashes comes back whole; a word of another shape is refused.
TEST(DocumentKeyTest, travelsAsOneWord)
{
    const DocumentKey keys[] = {
        {7, {}, u"batch 1-234-5"_s},
        {12, u"20400101000003"_s, {}},
        {3, u"a/b c%"_s, u"2040-01-01T09:00:00"_s},
    };
    for (const DocumentKey &key : keys) {
        const QString word = key.toArg();
        EXPECT_FALSE(word.contains(u' ')) << word.toStdString();
        EXPECT_EQ(DocumentKey::fromArg(word), key) << word.toStdString();
    }
    for (const QString &bad : {u""_s, u"7/x"_s, u"x/a/b"_s, u"1/2/3/4"_s})
        EXPECT_FALSE(DocumentKey::fromArg(bad).has_value()) << bad.toStdString();
}

} // namespace
