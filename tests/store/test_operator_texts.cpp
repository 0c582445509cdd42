// What an operator reads when a search, a scan or a store goes wrong: a text
// longer than any column or holding the pattern characters finds nothing (or
// finds it literally) instead of an engine error, and an error that still
// comes from the engine shows a sentence of this system, its own text only as
// the detail.

#include "goods/GoodsCodes.h"
#include "goods/GoodsSales.h"
#include "goods/Purchases.h"
#include "members/MemberLookup.h"
#include "programs/ProgramSales.h"
#include "store/uDm.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
