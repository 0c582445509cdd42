// What an operator reads when a search, a scan or a store goes wrong: a text
// longer than any column or holding the pattern characters finds nothing (or
// finds it literally) instead of an engine error, and an error that still
// comes from the engine shows a sentence of this system, its own text only as
// the detail.

#include "goods/GoodsCodes.h"
#include "goods/GoodsSales.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "lockers/LockerCodes.h"
#include "members/CustGroups.h"
#include "members/Members.h"
#include "office/AccountTitles.h"
#include "office/Employees.h"
#include "office/Favourites.h"
#include "office/Schedule.h"
#include "programs/ProgramCodes.h"
#include "shell/Operators.h"
#include "members/MemberLookup.h"
#include "programs/ProgramSales.h"
#include "store/uDm.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

class OperatorTexts : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        GoodsCode water;
        water.name = u"생수 500"_s;
        water.barcode = u"8801234567893"_s;
        water.outPay1 = water.outPay2 = water.outPay3 = Money::fromUnits(1'000);
        GoodsCodes(db).save(kManager, water);
        GoodsCode percent;
        percent.name = u"할인 10% 상품"_s;
        percent.outPay1 = percent.outPay2 = percent.outPay3 = Money::fromUnits(2'000);
        GoodsCodes(db).save(kManager, percent);
    }
};

} // namespace

TEST_F(OperatorTexts, LongScansAndSearchesFindNothingAndPatternCharactersStandForThemselves)
{
    const QString scan100 = QString(100, u'7');
    const QString pasted = QString(5'000, u'가');
    const QString wildcards = u"%"_s + QString(60, u'_');
    const struct
    {
        const char *what;
        std::function<qsizetype(const QString &)> found;
    } lookups[] = {
        {"sale name search", [&](const QString &t) { return GoodsSales(db).findByName(t, 1).size(); }},
        {"sale barcode", [&](const QString &t) { return GoodsSales(db).findByBarcode(t, 1).size(); }},
        {"purchase name search", [&](const QString &t) { return Purchases(db).findByName(t).size(); }},
        {"purchase barcode", [&](const QString &t) { return Purchases(db).findByBarcode(t).size(); }},
        {"goods code barcode", [&](const QString &t) { return qsizetype(GoodsCodes(db).findByBarcode(t) != 0); }},
        {"member card", [&](const QString &t) { return qsizetype(MemberLookup(db).findByCard(t) != 0); }},
        {"program search", [&](const QString &t) { return ProgramSales(db).programs(t).size(); }},
    };
    for (const auto &l : lookups) {
        for (const QString &text : {scan100, pasted, wildcards}) {
            SCOPED_TRACE(std::string(l.what) + ", " + std::to_string(text.size()) + " characters");
            qsizetype found = -1;
            EXPECT_NO_THROW(found = l.found(text));
            EXPECT_EQ(found, 0);
        }
    }
    // Typed "%" and "_" are looked for as they are.
    EXPECT_EQ(GoodsSales(db).findByName(u"%"_s, 1).size(), 1);
    EXPECT_EQ(Purchases(db).findByName(u"10%"_s).size(), 1);
    EXPECT_EQ(GoodsSales(db).findByName(u"_"_s, 1).size(), 0);
    EXPECT_EQ(GoodsSales(db).findByName(QString(), 1).size(), 2);
}

TEST_F(OperatorTexts, AnEngineErrorIsToldInTheSystemsWordsWithTheEngineTextAsDetail)
{
    TestDesk desk;
    ASSERT_TRUE(desk.dm);
    TDm &dm = *desk.dm;
    RecordingAsker &asker = desk.asker;

    fb::Error engine(u"Dynamic SQL Error\nSQL error code = -303\narithmetic exception, numeric overflow, or string "
                     "truncation\nstring right truncation\nexpected length 50, actual 100"_s,
                     {335544569L, 335544321L});
    fb::Error own(GoodsSales::goneText());
    asker.messages.clear();
    dm.ShowError(engine, u"오류 알림"_s);
    dm.ShowError(own, u"오류 알림"_s);
    dm.ShowError(engine, u"사진삭제 오류"_s, Asker::Icon::Warning, u"사진 저장 에러 "_s);
    ASSERT_EQ(asker.messages.size(), 3u);
    EXPECT_EQ(asker.messages[0].text, TDm::engineErrorText());
    EXPECT_EQ(asker.messages[0].detail, engine.text());
    EXPECT_EQ(asker.messages[1].text, GoodsSales::goneText());
    EXPECT_EQ(asker.messages[1].detail, QString());
    EXPECT_EQ(asker.messages[2].text, u"사진 저장 에러 "_s + TDm::engineErrorText());
    EXPECT_EQ(asker.messages[2].icon, Asker::Icon::Warning);
    for (const auto &m : asker.messages)
        EXPECT_FALSE(m.text.contains(u"SQL"_s)) << m.text.toStdString();
}

// Every store given a text longer than its column, or a name left empty: it
// stores nothing it cannot keep and says why in a sentence of this system. A
// text too long is refused by the field's caption, before the engine sees it;
// an engine error is told as TDm::ShowError tells it (the system's sentence,
// the engine's text only as the detail); any other error must be a Korean
// sentence of its own; nothing else may escape to the screen.
TEST_F(OperatorTexts, EveryStoreRefusesWhatItCannotKeepInTheSystemsWords)
{
    TestDesk desk;
    ASSERT_TRUE(desk.dm);
    const fb::Attachment &base = desk.dm->Database();
    const InstallSettings &install = desk.dm->install();
    const struct
    {
        const char *what;
        std::function<void(const QString &)> store;
    } stores[] = {
        {"goods code",
         [&](const QString &t) {
             GoodsCode c;
             c.name = t;
             GoodsCodes(base).save(kManager, c);
         }},
        {"program code",
         [&](const QString &t) {
             ProgramCode c;
             c.name = t;
             c.months = 1;
             ProgramCodes(base).save(kManager, c);
         }},
        {"locker code",
         [&](const QString &t) {
             LockerCode c;
             c.name = t;
             c.count = 1;
             LockerCodes(base).save(kManager, c);
         }},
        {"member group",
         [&](const QString &t) {
             CustGroup g;
             g.name = t;
             CustGroups(base).save(kManager, g);
         }},
        {"supplier",
         [&](const QString &t) {
             SupplierRecord r;
             r.sangho = t;
             Suppliers(base).save(r);
         }},
        {"member",
         [&](const QString &t) {
             MemberRecord m;
             m.custName = t;
             Members(base).save(m);
         }},
        {"account title",
         [&](const QString &t) {
             AccountTitle a;
             a.name = t;
             a.kind = AccountTitle::kIncome();
             AccountTitles(base).save(kManager, a);
         }},
        {"employee",
         [&](const QString &t) {
             EmployeeRecord e;
             e.name = t;
             Employees(base).save(kManager, e);
         }},
        {"schedule memo", [&](const QString &t) { Schedule(base).save(QDate(2027, 1, 4), t); }},
        {"favourite address", [&](const QString &t) { Favourites(base).add(u"12345"_s, t, t); }},
        {"operator", [&](const QString &t) { Operators(base, install, 1).add(t, 2, u"암호1234"_s, kManager); }},
    };
    static const QRegularExpression hangul(u"[\\x{AC00}-\\x{D7A3}]"_s);
    static const QRegularExpression engineWords(u"SQL|error|exception|truncation|violation"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    for (const auto &s : stores) {
        for (const QString &text : {QString(9'000, u'가'), QString()}) {
            SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(text.size()) + " characters");
            QString shown;
            try {
                s.store(text);
                continue; // stored what it could keep
            } catch (const fb::Error &e) {
                shown = e.isEngineError() ? TDm::engineErrorText() : e.text();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escapes as " << e.what();
                continue;
            } catch (...) {
                ADD_FAILURE() << "escapes as an error of its own kind";
                continue;
            }
            EXPECT_TRUE(shown.contains(hangul)) << shown.toStdString();
            if (!text.isEmpty()) {
                EXPECT_TRUE(shown.contains(u"자까지 입력할 수 있습니다"_s)) << shown.toStdString();
            }
            EXPECT_FALSE(shown.contains(engineWords)) << shown.toStdString();
        }
    }
}
