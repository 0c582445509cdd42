/*
 * Fills an empty database with a made-up centre whose members, sales, locker rentals, visits and
 * purchases agree with one another. Generator first plans the documents in memory, adding their
 * amounts to the totals of their members, and then writes the tables, so that a member's row
 * carries the sums of its documents. The order of planning matters: payments settle debts left by
 * the sales and rentals, and purchases cover the goods sold. Rows go through BatchInsert and
 * Session while the plain indexes are switched off; the id generators are moved up before the
 * final commit.
 */
#include "Generate.h"

#include "members/CustInfo.h"
#include "members/PointRule.h"
#include "store/CheckDigits.h"
#include "store/DateText.h"
#include "store/DocumentCodes.h"
#include "store/Money.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------
// Random choices. QRandomGenerator with a seed is a fixed algorithm, so the
// same seed gives the same centre on every machine.

class Dice
{
public:
    explicit Dice(quint32 seed) : m_gen(seed) {}

    // 0 <= result < n (0 for n <= 1).
    int below(qint64 n)
    {
        // Returns without touching the generator, so a choice that has one outcome does not shift
        // the draws after it.
        if (n <= 1)
            return 0;
        // The bound is cut to 32 bits and the result to int, so n has to stay below 2^31.
        return int(m_gen.bounded(quint32(n)));
    }
    // Both ends can come up: between(5, 25) is 5 + below(21). The width is computed in 64 bits so
    // that it cannot overflow, and a high below low gives low.
    int between(int low, int high) { return low + below(qint64(high) - low + 1); }
    // Uses up one draw even for 0 or 100 percent. Callers that must not draw test the percentage
    // first, as payFor does.
    bool chance(int percent) { return below(100) < percent; }
    template<size_t N>
    int weighted(const std::array<int, N> &weights)
    {
        int sum = 0;
        for (int w : weights)
            sum += w;
        // Takes the weights off r one by one until r falls inside one. With {70, 10, 15, 5} and r
        // = 82: 82 - 70 = 12, 12 - 10 = 2, and 2 < 15 gives index 2. The return after the loop
        // serves weights that are all zero.
        int r = below(sum);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i])
                return int(i);
            r -= weights[i];
        }
        return 0;
    }

private:
    QRandomGenerator m_gen;
};

qint64 roundDownTo(qint64 amount, qint64 step)
{
    // Integer division cuts the remainder off: 27999 with a step of 1000 becomes 27000. The step
    // must not be zero.
    return amount / step * step;
}

// ---------------------------------------------------------------------------
// Code tables.

struct GroupDef
{
    QString name;
    // dc is the percentage sellProgram takes off a program's price; the other three go to the
    // point rule as the rates of the means of payment.
    double cash, credit, etc, dc;
    // Picks the goods price in planGoodsSales: 1 for out1, 2 for out2, another value for out3.
    int danga;
    bool progPoint;
    int weight;
};

// The order of the rows is data: index + 1 becomes the group's id and is what the members refer
// to. planMembers copies the weights into an array of four, so a fifth group needs a change there
// as well.
const std::array<GroupDef, 4> &groups()
{
    static const std::array<GroupDef, 4> g = {{
        {u"일반회원"_s, 1.0, 0.5, 0.0, 0.0, 1, false, 70},
        {u"VIP"_s, 3.0, 2.0, 1.0, 5.0, 2, true, 10},
        {u"학생"_s, 1.0, 1.0, 0.0, 10.0, 3, false, 15},
        {u"직원"_s, 0.0, 0.0, 0.0, 20.0, 3, false, 5},
    }};
    return g;
}

struct ProgramDef
{
    QString name;
    QString description;
    qint64 pay;
    int months;
    // What cnt is counted over: 0 a day, 1 a week, 2 a month, 3 the whole period of the sale. A
    // cnt of 0 together with flag 0 stands for free use in the table below.
    int cntFlag;
    int cnt;
    // The letters of the weekdays on which the program may be used; writeVisits looks up the
    // result of WeekdayLetter in this text.
    QString weeks;
    // Visits are planned from startHour up to the minute before endHour.
    int startHour, endHour;
    bool retired;
    int weight;
};

const QString kAllWeek = u"월화수목금토일"_s;

// Other code refers to these rows by position: index + 1 is the program's id, kSamplePrograms
// lists indexes, and row 0 takes the place of a retired program drawn for a recent day. Row 0 must
// therefore not be retired itself, and new rows belong at the end.
const std::vector<ProgramDef> &programs()
{
    static const std::vector<ProgramDef> p = {
        {u"헬스 1개월"_s, u"자유이용"_s, 60000, 1, 0, 0, kAllWeek, 6, 23, false, 20},
        {u"헬스 3개월"_s, u"자유이용"_s, 150000, 3, 0, 0, kAllWeek, 6, 23, false, 10},
        {u"헬스 6개월"_s, u"자유이용"_s, 270000, 6, 0, 0, kAllWeek, 6, 23, false, 6},
        {u"헬스 12개월"_s, u"1일 1회"_s, 480000, 12, 0, 1, kAllWeek, 6, 23, false, 4},
        {u"수영 주3회"_s, u"주 3회"_s, 90000, 1, 1, 3, kAllWeek, 6, 22, false, 12},
        {u"요가 월8회"_s, u"월 8회"_s, 80000, 1, 2, 8, kAllWeek, 9, 21, false, 8},
        {u"필라테스 10회"_s, u"3개월 10회"_s, 300000, 3, 3, 10, kAllWeek, 7, 22, false, 6},
        {u"PT 20회"_s, u"6개월 20회"_s, 1000000, 6, 3, 20, kAllWeek, 6, 23, false, 3},
        {u"골프연습 1개월"_s, u"1일 2회"_s, 120000, 1, 0, 2, kAllWeek, 6, 23, false, 5},
        {u"GX 3개월"_s, u"주 5회"_s, 180000, 3, 1, 5, u"월화수목금"_s, 10, 22, false, 8},
        {u"스쿼시 1개월"_s, u"월 12회"_s, 100000, 1, 2, 12, u"월화수목금토"_s, 9, 22, false, 5},
        {u"새벽수영 1개월"_s, u"평일 새벽"_s, 70000, 1, 0, 1, u"월화수목금"_s, 6, 8, false, 6},
        {u"주말 클라이밍"_s, u"주 2회"_s, 60000, 1, 1, 2, u"토일"_s, 9, 18, true, 2},
    };
    return p;
}

// The programs every sample member holds on the reference date: one per way
// of counting (day, week, month, whole period twice).
constexpr std::array<int, 5> kSamplePrograms = {3, 4, 5, 6, 7};

struct LockerKindDef
{
    QString name;
    qint64 deposit;
    qint64 rentPerMonth;
    int count; // lockers of the kind in a centre of kLockerCentreMembers members
};

// The members of a centre with the lockers of lockerKinds(); a smaller or
// larger centre has as many lockers in proportion.
constexpr int kLockerCentreMembers = 100000;

// index + 1 is the id of the kind. planRentals gives the lockers of the first kind with the lowest
// numbers to the sample members.
const std::array<LockerKindDef, 3> &lockerKinds()
{
    static const std::array<LockerKindDef, 3> k = {{
        {u"남자 사물함"_s, 10000, 10000, 1000},
        {u"여자 사물함"_s, 10000, 10000, 600},
        {u"골프 사물함"_s, 20000, 30000, 200},
    }};
    return k;
}

struct GoodsDef
{
    QString name;
    QString description;
    // in is the price paid to the supplier, used by planPurchases; out1 to out3 are the selling
    // prices, chosen by the member's group.
    qint64 in, out1, out2, out3;
};

// suppliers() names goods by their index in this list, and the id of a goods item is its index +
// 1. A row inserted in the middle would hand the goods after it to other suppliers.
const std::vector<GoodsDef> &baseGoods()
{
    static const std::vector<GoodsDef> g = {
        {u"생수"_s, u"500ml"_s, 300, 1000, 900, 800},
        {u"이온음료"_s, u"600ml"_s, 900, 2000, 1800, 1600},
        {u"단백질 쉐이크"_s, u"1회분"_s, 1500, 4000, 3600, 3200},
        {u"프로틴바"_s, u"60g"_s, 1200, 3000, 2700, 2400},
        {u"에너지바"_s, u"40g"_s, 800, 2000, 1800, 1600},
        {u"커피"_s, u"아메리카노"_s, 500, 2500, 2200, 2000},
        {u"수건"_s, u"면 40수"_s, 2000, 5000, 4500, 4000},
        {u"수영모"_s, u"실리콘"_s, 4000, 12000, 11000, 10000},
        {u"수경"_s, u"성인용"_s, 8000, 25000, 23000, 21000},
        {u"수영복"_s, u"여성용"_s, 25000, 59000, 55000, 50000},
        {u"수영복"_s, u"남성용"_s, 18000, 45000, 42000, 38000},
        {u"요가매트"_s, u"8mm"_s, 12000, 30000, 28000, 25000},
        {u"헬스장갑"_s, u"M"_s, 6000, 15000, 14000, 12000},
        {u"리프팅 벨트"_s, u"가죽"_s, 20000, 49000, 45000, 42000},
        {u"폼롤러"_s, u"45cm"_s, 9000, 22000, 20000, 18000},
        {u"운동화 끈"_s, u"120cm"_s, 800, 3000, 2700, 2500},
        {u"양말"_s, u"스포츠"_s, 1000, 3000, 2700, 2500},
        {u"샴푸"_s, u"여행용"_s, 700, 2000, 1800, 1600},
        {u"바디워시"_s, u"여행용"_s, 700, 2000, 1800, 1600},
        {u"면도기"_s, u"일회용"_s, 400, 1500, 1300, 1200},
        {u"자물쇠"_s, u"번호식"_s, 3000, 8000, 7500, 7000},
        {u"운동복 대여"_s, u"1회"_s, 0, 1000, 1000, 1000},
        {u"수건 대여"_s, u"1회"_s, 0, 500, 500, 500},
        {u"보충제"_s, u"2kg"_s, 35000, 69000, 65000, 60000},
    };
    return g;
}

// The base goods (ids 1 to 24) and then each of them again in eleven
// variants (colours, sizes, flavours) at slightly higher prices: 288 goods,
// as a centre's shop carries a few hundred.
const std::vector<GoodsDef> &goods()
{
    static const std::vector<GoodsDef> g = [] {
        static const char16_t *const variants[] = {u"블랙", u"화이트", u"블루", u"레드", u"S", u"L",
                                                   u"XL",   u"초코",   u"바닐라", u"딸기", u"대용량"};
        std::vector<GoodsDef> all = baseGoods();
        int v = 0;
        for (const char16_t *variant : variants) {
            ++v;
            // Adds 5 percent for each step of v and rounds to the nearest 100. For v = 3 a price
            // of 1000 becomes 1150, then 1200 with the 50 added, and stays 1200 after the cut; a
            // price of 0 stays 0.
            const auto up = [v](qint64 price) { return (price * (100 + 5 * v) / 100 + 50) / 100 * 100; };
            // Each variant adds a whole copy of the base list, so the index of a goods item is
            // variant * 24 + base index. planPurchases computes indexes that way to find a
            // supplier's goods.
            for (const GoodsDef &b : baseGoods())
                all.push_back({b.name, b.description + u' ' + QString::fromUtf16(variant), up(b.in), up(b.out1),
                               up(b.out2), up(b.out3)});
        }
        return all;
    }();
    return g;
}

// The stock of a goods item when the history begins (GDINITQTY).
int openingStock(int goodsId)
{
    // Lies between 100 and 160: id 6 gives 160, id 7 gives 100 again. writeCodes stores this
    // figure and planPurchases starts its stock from it, so both have to take it from here.
    return 100 + 10 * (goodsId % 7);
}

// The suppliers, each with the base goods it delivers (indexes into
// baseGoods()); a base goods item's variants come from the same supplier.
struct SupplierDef
{
    QString name;
    QString uptae;
    QString jongmok;
    QString ceo;
    QString area; // telephone area code
    QString juso1;
    std::vector<int> baseGoods;
};

// Together the lists name each base index from 0 to 23 exactly once. Goods missing here would
// never be bought, and their stock could fall below zero; goods named twice would be planned by
// two suppliers.
const std::vector<SupplierDef> &suppliers()
{
    static const std::vector<SupplierDef> s = {
        {u"(주)맑은샘음료"_s, u"도소매"_s, u"음료"_s, u"김대현"_s, u"031"_s, u"경기도 광주시 오포읍 신현리"_s, {0, 1}},
        {u"바른단백식품"_s, u"제조"_s, u"건강기능식품"_s, u"이수정"_s, u"043"_s, u"충청북도 청주시 흥덕구 오송읍"_s, {2, 23}},
        {u"에너지푸드상사"_s, u"도소매"_s, u"가공식품"_s, u"박민호"_s, u"02"_s, u"서울특별시 성동구 성수동2가"_s, {3, 4}},
        {u"한빛유통"_s, u"도소매"_s, u"식품, 잡화"_s, u"최영숙"_s, u"02"_s, u"서울특별시 송파구 문정동"_s, {5, 20}},
        {u"(주)코튼하우스"_s, u"제조"_s, u"섬유제품"_s, u"정우성"_s, u"053"_s, u"대구광역시 서구 비산동"_s, {6, 22}},
        {u"블루웨이브 수영용품"_s, u"도소매"_s, u"수영용품"_s, u"강은희"_s, u"051"_s, u"부산광역시 해운대구 우동"_s, {7, 8}},
        {u"마린스포츠"_s, u"제조, 도소매"_s, u"수영복"_s, u"조성민"_s, u"031"_s, u"경기도 부천시 오정구 삼정동"_s, {9, 10}},
        {u"요가앤라이프"_s, u"도소매"_s, u"요가용품"_s, u"윤지혜"_s, u"02"_s, u"서울특별시 마포구 서교동"_s, {11, 14}},
        {u"파워짐 용품"_s, u"도소매"_s, u"헬스용품"_s, u"장태준"_s, u"032"_s, u"인천광역시 남동구 고잔동"_s, {12, 13}},
        {u"대성양말"_s, u"제조"_s, u"양말, 잡화"_s, u"임재석"_s, u"031"_s, u"경기도 양주시 광적면"_s, {15, 16}},
        {u"청결생활용품"_s, u"도소매"_s, u"생활용품"_s, u"한미경"_s, u"031"_s, u"경기도 김포시 고촌읍"_s, {17, 18, 19}},
        {u"스포츠웨어코리아"_s, u"제조, 도소매"_s, u"운동복"_s, u"오승훈"_s, u"02"_s, u"서울특별시 금천구 가산동"_s, {21}},
    };
    return s;
}

// A business registration number "xxx-xx-xxxxx" whose tenth digit is the
// check digit of the first nine.
QString businessNumber(const std::array<int, 9> &d)
{
    static constexpr std::array<int, 8> weights = {1, 3, 7, 1, 3, 7, 1, 3};
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += d[i] * weights[i];
    // The ninth digit is multiplied by 5 and both digits of the product are added. For 1 2 3 4 5 6
    // 7 8 9 the first eight give 120 and the ninth gives 45, so 4 + 5; the sum is 129.
    sum += d[8] * 5 / 10 + d[8] * 5 % 10;
    QString digits;
    for (int x : d)
        digits += QChar(u'0' + x);
    // The number that brings the sum up to a multiple of ten: 129 gives 1, hence 123-45-67891. The
    // outer remainder turns a 10 into 0 when the sum already ends in 0.
    digits += QChar(u'0' + (10 - sum % 10) % 10);
    return digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5);
}

// ---------------------------------------------------------------------------
// Planned documents, held in memory until the members are written with their
// totals.

struct Totals
{
    // Running sums of one member, stored with the member's row by writeMembers: tot is the value
    // of what was sold less refunds, mi what is still unpaid, bonus the points earned less those
    // spent. issued counts program sales, ordered counts goods sales.
    qint64 tot = 0;
    qint64 mi = 0;
    qint64 bonus = 0;
    int issued = 0;
    int ordered = 0;
    QDate lastOrder;
    // The latest day on which something was left unpaid. planPayments starts from it, so that a
    // payment does not come before the debt it settles.
    QDate lastUnpaid;

    void orderedOn(const QDate &day)
    {
        // Documents are not planned in the order of their dates, so the latest day has to be kept
        // by comparing.
        if (!lastOrder.isValid() || day > lastOrder)
            lastOrder = day;
    }
};

struct Split
{
    // cash, card, etc, use and mi add up to the amount handed to payFor; bonus is what the sale
    // earns and lies outside that sum. In a payment document mi is negative and cancels the money
    // received.
    qint64 cash = 0, card = 0, etc = 0, use = 0, mi = 0, bonus = 0;
};

struct ProgSale
{
    int cust = 0;
    int code = 0; // index into programs()
    QDateTime soldAt;
    QDate start, end;
    qint64 pay = 0;
    Split split;
    QDate pauseStart, pauseEnd;
    // 1 when the pause covers the reference date. A pause that is over leaves its dates in place
    // and the state at 0.
    int pauseState = 0;
    QString gjong;
    QDate refundDate;
    qint64 refundPay = 0;
};

struct Rental
{
    int kind = 0; // index into lockerKinds()
    int number = 0;
    int cust = 0;
    QDateTime madeAt;
    QDate start, end;
    QDateTime returnedAt; // invalid while held
    qint64 deposit = 0, rent = 0;
    Split split;
};

struct SaleLine
{
    int goodsId = 0; // 0: unregistered goods
    qint64 price = 0;
    int qty = 0;
};

struct SaleDoc
{
    int cust = 0;
    // A payment has no lines and a total of 0; its split holds the money received and the same
    // amount as negative mi.
    bool payment = false;
    QDateTime at;
    qint64 total = 0;
    Split split;
    std::vector<SaleLine> lines;
    int order = 0; // creation order, to sort stably
};

// A purchase from a supplier, or a payment to it (no lines).
struct BuyDoc
{
    int supplier = 0; // index into suppliers()
    QDateTime at;
    qint64 total = 0;
    // For a purchase the part paid at once, for a payment the amount handed over while total stays
    // 0.
    qint64 paid = 0;
    std::vector<SaleLine> lines;
};

// A split of the amount over the means of payment; part of it left unpaid
// or paid with points when the dice say so.
Split payFor(Dice &dice, qint64 amount, int unpaidPercent, int pointsPercent)
{
    Split s;
    // The unpaid part comes off first, then the points, and what is left goes to card, cash, etc
    // or a mix of cash and card. Since each step works on the rest, the parts add up to the
    // amount.
    qint64 rest = amount;
    // The tests before chance() come first on purpose of order: a percentage of 0 or a small
    // amount uses up no draw. From 10000 on, even 10 percent is at least 1000, so rounding down
    // does not turn the unpaid part into 0.
    if (unpaidPercent > 0 && amount >= 10000 && dice.chance(unpaidPercent)) {
        s.mi = roundDownTo(amount * dice.between(10, 50) / 100, 1000);
        rest -= s.mi;
    }
    // The largest draw below is 5 * 1000, so a rest of at least 5000 cannot become negative.
    if (pointsPercent > 0 && rest >= 5000 && dice.chance(pointsPercent)) {
        s.use = 1000 * dice.between(1, 5);
        rest -= s.use;
    }
    const int r = dice.below(100);
    if (r < 55) {
        s.card = rest;
    } else if (r < 90) {
        s.cash = rest;
    } else if (r < 95) {
        s.etc = rest;
    } else {
        // The card takes what the rounding leaves over: a rest of 7000 is split into 3000 cash and
        // 4000 card.
        s.cash = roundDownTo(rest / 2, 1000);
        s.card = rest - s.cash;
    }
    return s;
}

// The points a sale earns by the point rule of the desk program, so that the
// generated rows are the ones the sale screens would have written.
qint64 pointsOf(SaleKind kind, const Split &s, const GroupDef &g)
{
    CustGroup group;
    group.cashRate = g.cash;
    group.creditRate = g.credit;
    group.etcRate = g.etc;
    group.dcRate = g.dc;
    group.dangaType = g.danga;
    group.progPoint = g.progPoint;
    TCustInfo cust;
    // The kind is used twice and must agree: here it selects which terms of the group are copied
    // into cust, and in saleBonusPoint it selects the rule that works on them.
    applyGroupTerms(cust, group, kind == SaleKind::Program ? CustInfoFor::ProgramSale : CustInfoFor::GoodsSaleOrPayment);
    PaySplit pay;
    pay.cash = Money::fromUnits(s.cash);
    pay.card = Money::fromUnits(s.card);
    pay.etc = Money::fromUnits(s.etc);
    pay.usePoint = Money::fromUnits(s.use);
    pay.unpaid = Money::fromUnits(s.mi);
    return saleBonusPoint(kind, pay, cust).wholeUnits();
}

QDateTime at(const QDate &day, int minuteOfDay)
{
    // The minute has to lie between 0 and 1439, as QTime is invalid outside the day; 605 gives
    // 10:05.
    return QDateTime(day, QTime(minuteOfDay / 60, minuteOfDay % 60, 0));
}

// ---------------------------------------------------------------------------
// Writing: rows go in EXECUTE BLOCK batches of prepared, reused statements,
// and the transaction commits (retaining) every few thousand rows.

class Session
{
public:
    // Holds the one transaction in which the rows are written. The BatchInsert objects prepare
    // their statements on it, so the session has to outlive them.
    explicit Session(const fb::Attachment &db) : m_tr(db) {}

    fb::Transaction &tr() { return m_tr; }
    // Called after a block has been executed, so a commit falls between blocks. Committing with
    // the transaction retained keeps the prepared statements usable. Rows committed here stay in
    // the database if a later step fails.
    void wrote(qint64 rows)
    {
        m_sinceCommit += rows;
        if (m_sinceCommit >= kCommitEvery) {
            m_tr.commitRetaining();
            m_sinceCommit = 0;
        }
    }
    void commit() { m_tr.commit(); }

private:
    static constexpr qint64 kCommitEvery = 20000;
    fb::Transaction m_tr;
    qint64 m_sinceCommit = 0;
};

class BatchInsert
{
public:
    // add() collects rows until rowsPerBlock are waiting and then sends them as one statement.
    // finish() has to be called at the end, because the destructor does not write what is still
    // waiting.
    BatchInsert(Session &session, const QString &table, const QStringList &columns, int rowsPerBlock)
        : m_session(session), m_table(table), m_columns(columns), m_perBlock(std::max(1, rowsPerBlock))
    {
        m_pending.reserve(size_t(m_perBlock) * size_t(columns.size()));
    }
    ~BatchInsert() = default;
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    void add(std::initializer_list<fb::Value> row)
    {
        // Checked in debug builds only. A row of the wrong width would shift the values of the
        // rows after it, since they lie in one flat list.
        Q_ASSERT(qsizetype(row.size()) == m_columns.size());
        m_pending.insert(m_pending.end(), row.begin(), row.end());
        if (++m_pendingRows == m_perBlock)
            flushBlock();
    }

    // Writes what is left, one row at a time.
    void finish()
    {
        if (m_pendingRows == 0)
            return;
        // Prepared when it is first needed and kept for later calls. Tables written with a block
        // size of 1 send all their rows through this statement.
        if (!m_single) {
            QStringList marks;
            for (qsizetype i = 0; i < m_columns.size(); ++i)
                marks << u"?"_s;
            m_single = std::make_unique<fb::Statement>(
                m_session.tr(),
                u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, m_columns.join(u", "_s), marks.join(u", "_s)));
        }
        const int n = int(m_columns.size());
        for (int r = 0; r < m_pendingRows; ++r) {
            for (int c = 0; c < n; ++c)
                m_single->bind(c, m_pending[size_t(r * n + c)]);
            m_single->execute();
        }
        m_session.wrote(m_pendingRows);
        m_written += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

    // Counts the rows still waiting as well, so the figure is the same before and after finish().
    qint64 written() const { return m_written + m_pendingRows; }

private:
    void flushBlock()
    {
        // The block text is made for exactly m_perBlock rows, so this is called on a full block
        // and a remainder goes through finish(). With one row to a block a plain INSERT does the
        // same work.
        if (m_perBlock == 1) {
            finish();
            return;
        }
        if (!m_block)
            m_block = std::make_unique<fb::Statement>(m_session.tr(), blockText());
        // blockText() writes its question marks row by row and column by column, which is the
        // order of the waiting values, so one running index fits both.
        for (size_t i = 0; i < m_pending.size(); ++i)
            m_block->bind(int(i), m_pending[i]);
        m_block->execute();
        m_session.wrote(m_pendingRows);
        m_written += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

    // EXECUTE BLOCK (P0_0 TYPE OF COLUMN T.C = ?, ...) AS BEGIN INSERT ... VALUES (: P0_0, ...); ... END
    // Inside the block the inputs are written with a blank after the colon, so
    // the client takes only the question marks for parameters.
    QString blockText() const
    {
        QStringList inputs;
        QString body;
        for (int r = 0; r < m_perBlock; ++r) {
            QStringList names;
            for (qsizetype c = 0; c < m_columns.size(); ++c) {
                // Names run by row and column, P0_0, P0_1 and so on. A block has rows times
                // columns of them: 50 visits with 8 columns make 400 parameters. TYPE OF COLUMN
                // gives each one the type of the column it is meant for.
                const QString name = u"P%1_%2"_s.arg(r).arg(c);
                inputs << u"%1 TYPE OF COLUMN %2.%3 = ?"_s.arg(name, m_table, m_columns[c]);
                names << u": "_s + name;
            }
            body += u"INSERT INTO %1 (%2) VALUES (%3);\n"_s.arg(m_table, m_columns.join(u", "_s), names.join(u", "_s));
        }
        return u"EXECUTE BLOCK (%1) AS BEGIN\n%2END"_s.arg(inputs.join(u",\n"_s), body);
    }

    Session &m_session;
    QString m_table;
    QStringList m_columns;
    int m_perBlock;
    std::vector<fb::Value> m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
    std::unique_ptr<fb::Statement> m_block;
    std::unique_ptr<fb::Statement> m_single;
};

fb::Value money(qint64 units)
{
    return Money::fromUnits(units);
}

fb::Value dateOrNull(const QDate &d)
{
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// Turns a missing telephone number, address or card number into NULL instead of storing an empty
// text.
fb::Value textOrNull(const QString &s)
{
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

// ---------------------------------------------------------------------------

class Generator
{
public:
    // Keeps a reference to the attachment, which has to outlive the generator. A null log is
    // allowed and silences the messages of say().
    Generator(const fb::Attachment &db, const GenerateOptions &options, QTextStream *log)
        : m_db(db), m_opt(options), m_log(log), m_dice(options.seed), m_buyDice(options.seed ^ 0x5eed0b07u)
    {
        m_today = options.today.isValid() ? options.today : QDate::currentDate();
        // The history ends on the reference date and covers whole years: for 2023-12-31 and one
        // year it begins on 2023-01-01 and has 365 days. Values below 1 for years or members count
        // as 1, which also keeps the divisions by m_n and m_days away from zero.
        m_first = m_today.addYears(-std::max(1, options.years)).addDays(1);
        m_days = m_first.daysTo(m_today) + 1;
        m_n = std::max(1, options.members);
        m_samples = std::min(kSampleMembers, m_n);
    }

    GenerateResult run();

private:
    // Ids follow the date of registration, spread evenly over the history. With 100 members and
    // 365 days, member 1 registers on the first day and member 51 registers 50 * 365 / 100 = 182
    // days later.
    QDate registered(int cust) const { return m_first.addDays(qint64(cust - 1) * m_days / m_n); }
    // A member registered on or before the day (at least member 1).
    int memberBy(const QDate &day)
    {
        // The reverse of registered(): 182 days into a history of 365 with 100 members, 182 * 100
        // / 365 + 1 = 50 members are known. The clamp keeps the count between 1 and m_n for days
        // at or beyond the ends.
        const qint64 known = std::clamp<qint64>(m_first.daysTo(day) * m_n / m_days + 1, 1, m_n);
        return 1 + m_dice.below(known);
    }
    // The same among the active members: the nearest active one at or below
    // the member drawn (member 1, a sample member, is always active).
    int activeMemberBy(const QDate &day)
    {
        int cust = memberBy(day);
        // Walking down and not up keeps the rule of memberBy, since a lower id did not register
        // later.
        while (cust > 1 && m_dormant[size_t(cust - 1)])
            --cust;
        return cust;
    }
    QDate dayBetween(const QDate &from, const QDate &to)
    {
        // Both ends can come up. An empty or reversed range gives its first day and uses no draw.
        if (to <= from)
            return from;
        return from.addDays(m_dice.below(from.daysTo(to) + 1));
    }
    // The closing hour itself is not reached: 7 and 22 give times from 7:00 to 21:59.
    int minuteBetween(int fromHour, int toHour) { return fromHour * 60 + m_dice.below((toHour - fromHour) * 60); }
    void step(const QString &what)
    {
        say(u"%1 (%2 s)"_s.arg(what).arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
    }
    void say(const QString &line)
    {
        if (m_log) {
            *m_log << line << u'\n';
            m_log->flush();
        }
    }

    void write();
    void planMembers();
    void planProgramSales();
    ProgSale sellProgram(int cust, int code, const QDate &day);
    void planRentals();
    void planGoodsSales();
    void planPayments();
    void planPurchases();

    void writeCodes(Session &s);
    void writeMembers(Session &s);
    void writeProgramSales(Session &s);
    void writeVisits(Session &s);
    void writeLockers(Session &s);
    void writeSales(Session &s);
    void writePurchases(Session &s);
    void setGenerators(Session &s);
    void refreshIndexStatistics();
    QStringList plainIndexes();
    void setIndexesActive(const QStringList &names, bool active);

    const fb::Attachment &m_db;
    GenerateOptions m_opt;
    QTextStream *m_log;
    Dice m_dice;
    // The purchases draw from dice of their own, so the rest of a seed's
    // centre is the same with or without them.
    Dice m_buyDice;
    QDate m_today, m_first;
    qint64 m_days = 0;
    int m_n = 0;
    int m_samples = 0;

    std::vector<int> m_group;    // by member id - 1: index into groups()
    std::vector<char> m_dormant; // by member id - 1
    // Filled by the planning steps and read when the members are written, so a document planned
    // after that would be missing from its member's sums.
    std::vector<Totals> m_totals; // by member id - 1
    std::vector<ProgSale> m_progSales;
    std::vector<Rental> m_rentals;
    std::vector<int> m_lockerCount; // per kind
    std::vector<SaleDoc> m_sales;
    std::vector<BuyDoc> m_buys;
    GeneratedCounts m_counts;
    // Filled while the member rows are written, so that the pictures can follow in a table and
    // with ids of their own.
    std::vector<int> m_photoMembers;
    QElapsedTimer m_clock;
};

// Has to run before the other planning steps: sales look up the group for discount, price tier and
// points, rentals ask who is dormant, and the totals need their slots.
void Generator::planMembers()
{
    std::array<int, 4> weights{};
    for (size_t i = 0; i < groups().size(); ++i)
        weights[i] = groups()[i].weight;
    m_group.resize(size_t(m_n));
    m_totals.resize(size_t(m_n));
    m_dormant.resize(size_t(m_n));
    for (int i = 0; i < m_n; ++i) {
        m_group[size_t(i)] = m_dice.weighted(weights);
        // The sample members stay active.
        m_dormant[size_t(i)] = i >= m_samples && m_dice.chance(2);
    }
}

// Plans one program sale and books it on the member's totals at once. The sale itself is returned
// and not stored, so that the caller can still add a pause or a refund; a refund has to correct
// the totals there.
ProgSale Generator::sellProgram(int cust, int code, const QDate &day)
{
    const ProgramDef &p = programs()[size_t(code)];
    const GroupDef &g = groups()[size_t(m_group[size_t(cust - 1)])];
    ProgSale s;
    s.cust = cust;
    s.code = code;
    s.soldAt = at(day, minuteBetween(7, 22));
    s.start = day;
    // The last valid day is the one before the same date of a later month: one month from 15 March
    // ends on 14 April.
    s.end = day.addMonths(p.months).addDays(-1);
    // The discount is rounded down to whole hundreds: 5 percent off 150000 gives 142500. Groups
    // without a discount pay the list price unrounded.
    s.pay = g.dc > 0 ? roundDownTo(p.pay - Money::fromUnits(p.pay).percent(g.dc).wholeUnits(), 100) : p.pay;
    s.split = payFor(m_dice, s.pay, 5, 2);
    s.split.bonus = pointsOf(SaleKind::Program, s.split, g);
    s.gjong = u"정상"_s;

    Totals &t = m_totals[size_t(cust - 1)];
    t.tot += s.pay;
    t.mi += s.split.mi;
    // Points used for this sale come off the balance in the same step in which the earned ones are
    // added.
    t.bonus += s.split.bonus - s.split.use;
    t.issued += 1;
    t.orderedOn(day);
    if (s.split.mi > 0 && (!t.lastUnpaid.isValid() || day > t.lastUnpaid))
        t.lastUnpaid = day;
    return s;
}

void Generator::planProgramSales()
{
    // Three sales for each member on average. The sample members' sales count towards this figure;
    // in a very small centre they can reach it alone, and the loop below then does not run.
    const qint64 total = qint64(m_n) * 3;
    // The sample members: every way of counting, valid on the reference date,
    // started a few days to a few weeks ago.
    for (int cust = 1; cust <= m_samples; ++cust) {
        // A start at most 25 days ago keeps even the programs of one month valid on the reference
        // date, as the shortest month still leaves 27 days after the first.
        for (int code : kSamplePrograms)
            m_progSales.push_back(sellProgram(cust, code, m_today.addDays(-m_dice.between(5, 25))));
    }
    std::vector<int> weights;
    for (const ProgramDef &p : programs())
        weights.push_back(p.weight);
    const int weightSum = [&] {
        int sum = 0;
        for (int w : weights)
            sum += w;
        return sum;
    }();
    while (qint64(m_progSales.size()) < total) {
        const int cust = 1 + m_dice.below(m_n);
        const QDate day = dayBetween(registered(cust), m_today);
        // The same walk as Dice::weighted, for a list whose length is not fixed. r is below the
        // sum of the weights, so code stays inside the list.
        int r = m_dice.below(weightSum);
        int code = 0;
        while (r >= weights[size_t(code)])
            r -= weights[size_t(code++)];
        // A retired program is sold only in the older years.
        if (programs()[size_t(code)].retired && day > m_today.addYears(-2))
            code = 0;
        ProgSale s = sellProgram(cust, code, day);
        // Pauses and refunds begin within the period sold and not after the reference date.
        const QDate lastDay = std::min(s.end, m_today);
        if (m_dice.chance(4)) {
            // A pause moves the end by its length; it may still run today.
            s.pauseStart = dayBetween(s.start, lastDay);
            const int length = m_dice.between(7, 30);
            // Both ends of the pause count: ten days from 1 May run to 10 May, and the end of the
            // sale moves by ten days.
            s.pauseEnd = s.pauseStart.addDays(length - 1);
            s.end = s.end.addDays(length);
            if (s.pauseStart <= m_today && m_today <= s.pauseEnd) {
                s.pauseState = 1;
                s.gjong = u"보류"_s;
                ++m_counts.pausedNow;
            }
        } else if (m_dice.chance(3)) {
            s.refundDate = dayBetween(s.start, lastDay);
            // The refund is the share of the days after the refund day, which itself counts as
            // used. For 60000 over 30 days with 10 days left it is 20000, and results are cut to
            // whole thousands. It comes off the member's total, while the unpaid amount and the
            // points stay as they were. A sale is either paused or refunded, not both.
            const qint64 days = s.start.daysTo(s.end) + 1;
            const qint64 left = s.refundDate.daysTo(s.end);
            s.refundPay = roundDownTo(s.pay * left / days, 1000);
            s.gjong = u"환불"_s;
            m_totals[size_t(s.cust - 1)].tot -= s.refundPay;
            ++m_counts.refunded;
        }
        m_progSales.push_back(std::move(s));
    }
}

void Generator::planRentals()
{
    // The lockers of every kind, in proportion to the centre's size.
    int lockers = 0;
    for (const LockerKindDef &k : lockerKinds()) {
        // In proportion to the members: 10000 members give 1000 * 10000 / 100000 = 100 lockers of
        // the first kind. A small centre still gets two of each.
        const int count = std::max(2, int(qint64(k.count) * m_n / kLockerCentreMembers));
        m_lockerCount.push_back(count);
        lockers += count;
    }
    // About one finished rental for every fifteen members over the years.
    // Each locker's years are cut into as many slots as it has rentals: a
    // rental of one to twelve months at the start of each slot, the locker
    // free for the rest of it. The last rental runs around the reference date.
    const int perLocker = 1 + int(qint64(m_n) / 15 / lockers);
    const qint64 slot = std::max<qint64>(10, m_days / perLocker);

    for (size_t kind = 0; kind < m_lockerCount.size(); ++kind) {
        const LockerKindDef &k = lockerKinds()[kind];
        for (int number = 1; number <= m_lockerCount[kind]; ++number) {
            // The first lockers of the first kind belong to the sample members
            // now; the first of them ran out yesterday.
            const int sampleHolder = kind == 0 && number <= std::min(5, m_samples) ? number : 0;
            QDate free = m_first; // the first day after the locker's previous rental
            for (int j = 0; j < perLocker; ++j) {
                const bool last = j + 1 == perLocker;
                Rental r;
                r.kind = int(kind);
                r.number = number;
                if (last) {
                    // The final rental does not follow the slots. It starts 10 to 60 days before
                    // the reference date, but not before the locker is free, and its end may lie
                    // on either side of that date.
                    r.start = std::max(free, m_today.addDays(-m_dice.between(10, 60)));
                    r.end = m_today.addDays(m_dice.between(-10, 90));
                } else {
                    const QDate slotEnd = m_first.addDays((j + 1) * slot - 1);
                    // The start moves by up to a quarter of the slot, at most 30 days, so that the
                    // lockers do not change hands on the same days. The end is cut at the end of
                    // the slot, which leaves the next slot free.
                    const qint64 jitter = std::min<qint64>(30, slot / 4);
                    r.start = std::max(free, m_first.addDays(j * slot + m_dice.below(jitter + 1)));
                    r.end = std::min(r.start.addMonths(m_dice.between(1, 12)).addDays(-1), slotEnd);
                }
                // About six lockers in ten are rented now, to active members.
                const bool held = last && (sampleHolder > 0 || m_dice.chance(60));
                if (sampleHolder > 0 && last) {
                    r.cust = sampleHolder;
                    // Gives sample member 1 a locker that is overdue: the period ended yesterday,
                    // yet no return is recorded.
                    if (sampleHolder == 1)
                        r.end = m_today.addDays(-1);
                } else {
                    // A rental that is still held goes to an active member, while a finished one
                    // may belong to a member who is dormant by now.
                    r.cust = held ? activeMemberBy(r.start) : memberBy(r.start);
                }
                // A returned locker cannot have a period that reaches today, so the end is drawn
                // back to yesterday. The next test repairs an end that this or the cut at the slot
                // has put before the start.
                if (!held && r.end >= m_today)
                    r.end = m_today.addDays(-1);
                if (r.end < r.start)
                    r.end = r.start;
                // Carried to the next rental of the same locker, whose start is not allowed to lie
                // earlier. That keeps two rentals of one locker from overlapping.
                free = r.end.addDays(1);
                r.madeAt = at(r.start, minuteBetween(7, 22));
                if (!held)
                    r.returnedAt = at(r.end, minuteBetween(18, 23));
                // Rounds the length to months of 30 days, with at least one: 1 March to 30 April
                // are 60 days after the first and last are taken as dates, (60 + 15) / 30 = 2.
                const qint64 months = std::max<qint64>(1, (r.start.daysTo(r.end) + 15) / 30);
                r.deposit = k.deposit;
                r.rent = k.rentPerMonth * months;
                // The deposit is paid with the rent.
                r.split = payFor(m_dice, r.deposit + r.rent, 4, 1);
                // The unpaid part may concern the rent but not the deposit.
                r.split.mi = std::min(r.split.mi, r.rent);
                Totals &t = m_totals[size_t(r.cust - 1)];
                // The member's total takes the rent without the deposit, although the split covers
                // both. Rentals earn no points and raise neither of the two counters.
                t.tot += r.rent;
                t.mi += r.split.mi;
                t.bonus -= r.split.use;
                if (r.split.mi > 0 && (!t.lastUnpaid.isValid() || r.start > t.lastUnpaid))
                    t.lastUnpaid = r.start;
                m_rentals.push_back(r);
            }
        }
    }
}

void Generator::planGoodsSales()
{
    // One goods sale for each member on average, but about a fifth of them go to customers who are
    // not members.
    const qint64 total = m_n;
    const std::array<int, 4> lineWeights = {50, 30, 15, 5};
    for (qint64 i = 0; i < total; ++i) {
        SaleDoc d;
        const QDate day = m_first.addDays(m_dice.below(m_days));
        d.at = at(day, minuteBetween(6, 23));
        // 0 stands for a customer who is not a member. Such a sale has no debt, uses and earns no
        // points and takes the first price, since there is no member row that could carry any of
        // it.
        d.cust = m_dice.chance(20) ? 0 : memberBy(day);
        const GroupDef *g = d.cust ? &groups()[size_t(m_group[size_t(d.cust - 1)])] : nullptr;
        const int lines = 1 + m_dice.weighted(lineWeights);
        for (int l = 0; l < lines; ++l) {
            SaleLine line;
            line.qty = m_dice.between(1, 3);
            if (m_dice.chance(1)) {
                line.goodsId = 0;
                line.price = 1000 * m_dice.between(1, 10);
            } else {
                // Most of what is sold is the plain goods; the variants sell now and then.
                const qint64 kinds = m_dice.chance(70) ? qint64(baseGoods().size()) : qint64(goods().size());
                line.goodsId = 1 + m_dice.below(kinds);
                const GoodsDef &gd = goods()[size_t(line.goodsId - 1)];
                const int tier = g ? g->danga : 1;
                line.price = tier == 1 ? gd.out1 : tier == 2 ? gd.out2 : gd.out3;
            }
            d.total += line.price * line.qty;
            d.lines.push_back(line);
        }
        d.split = payFor(m_dice, d.total, d.cust ? 4 : 0, d.cust ? 2 : 0);
        if (g) {
            d.split.bonus = pointsOf(SaleKind::Goods, d.split, *g);
            Totals &t = m_totals[size_t(d.cust - 1)];
            t.tot += d.total;
            t.mi += d.split.mi;
            t.bonus += d.split.bonus - d.split.use;
            t.ordered += 1;
            t.orderedOn(day);
            // mi is positive here only for members, because payFor is given 0 percent for the
            // others.
            if (d.split.mi > 0 && (!t.lastUnpaid.isValid() || day > t.lastUnpaid))
                t.lastUnpaid = day;
        }
        d.order = int(m_sales.size());
        m_sales.push_back(std::move(d));
    }
}

void Generator::planPayments()
{
    // Has to come after the program sales, rentals and goods sales, since it settles what they
    // left unpaid. A member without debt is passed over without a draw.
    for (int cust = 1; cust <= m_n; ++cust) {
        Totals &t = m_totals[size_t(cust - 1)];
        if (t.mi <= 0 || !m_dice.chance(60))
            continue;
        SaleDoc d;
        d.cust = cust;
        d.payment = true;
        const QDate day = dayBetween(t.lastUnpaid, m_today);
        d.at = at(day, minuteBetween(9, 21));
        // Seven in ten pay the whole debt, the others about half: 25000 gives 12000. Debts are
        // made of whole thousands, so the minimum of 1000 cannot exceed what is owed.
        const qint64 amount = m_dice.chance(70) ? t.mi : std::max<qint64>(1000, roundDownTo(t.mi / 2, 1000));
        if (m_dice.chance(50))
            d.split.cash = amount;
        else
            d.split.card = amount;
        // Negative, so that the unpaid amounts over a member's documents still add up to the
        // member's balance: a sale with 15000 unpaid and a payment of 15000 give 0.
        d.split.mi = -amount;
        t.mi -= amount;
        t.orderedOn(day);
        d.order = int(m_sales.size());
        m_sales.push_back(std::move(d));
        ++m_counts.payments;
    }
}

// Two purchases a month from every supplier over the whole history, and now
// and then a payment of what is owed. A purchase buys the supplier's goods
// that would run out before its purchase after next (the most urgent first,
// at most six lines) in lots of ten, enough for the sales of the next months,
// and tops the lines up with goods chosen at random. The sales are planned
// already, so the stock of every goods item stays at or above zero on every
// day of the history.
void Generator::planPurchases()
{
    constexpr qint64 kCoverDays = 120;
    constexpr size_t kMaxLines = 6;
    const size_t goodsCount = goods().size();
    const size_t baseCount = baseGoods().size();
    // sold[g][i]: pieces of goods id g + 1 sold on the days before m_first + i.
    std::vector<std::vector<qint64>> sold(goodsCount, std::vector<qint64>(size_t(m_days) + 1, 0));
    // A sale is entered one place after its day, and the running sum below then makes place i hold
    // the sales of the days before i. Two pieces on day 0 and three on day 2 become 0, 2, 2, 5.
    for (const SaleDoc &d : m_sales) {
        for (const SaleLine &l : d.lines) {
            if (l.goodsId > 0)
                sold[size_t(l.goodsId - 1)][size_t(m_first.daysTo(d.at.date())) + 1] += l.qty;
        }
    }
    for (std::vector<qint64> &row : sold) {
        for (size_t i = 1; i < row.size(); ++i)
            row[i] += row[i - 1];
    }
    // Days past the end of the history are clamped to it, so looking ahead near the end counts
    // just the sales that are planned.
    const auto soldBefore = [&](size_t g, qint64 day) { return sold[g][size_t(std::clamp<qint64>(day, 0, m_days))]; };
    std::vector<qint64> bought(goodsCount, 0);
    // Full lots stay as they are and broken ones are filled up: 40 stays 40, 41 becomes 50.
    const auto roundUp10 = [](qint64 q) { return (q + 9) / 10 * 10; };

    for (size_t supplier = 0; supplier < suppliers().size(); ++supplier) {
        std::vector<size_t> own; // indexes into goods()
        // Goes through the twelve blocks of goods(), the plain one and eleven variants, so a
        // supplier with two base goods delivers 24 goods.
        for (size_t variant = 0; variant * baseCount < goodsCount; ++variant) {
            for (int base : suppliers()[supplier].baseGoods)
                own.push_back(variant * baseCount + size_t(base));
        }
        // The days of the supplier's purchases: the first day of the history,
        // then one in each half of a month.
        std::vector<QDate> days = {m_first};
        for (QDate month(m_first.year(), m_first.month(), 1); month <= m_today; month = month.addMonths(1)) {
            // The offsets give the 1st to the 14th and the 15th to the 28th, which exist in
            // February too. The days come out in rising order, and looking ahead to days[i + 2]
            // needs that order.
            const QDate early = month.addDays(m_buyDice.between(0, 13));
            const QDate late = month.addDays(m_buyDice.between(14, 27));
            for (const QDate &day : {early, late}) {
                if (day > m_first && day <= m_today)
                    days.push_back(day);
            }
        }
        qint64 owed = 0;
        for (size_t i = 0; i < days.size(); ++i) {
            const qint64 day = m_first.daysTo(days[i]);
            // Looks two purchases ahead, so goods that find no line this time still have the next
            // purchase before they run out. Near the end of the list the end of the history takes
            // its place.
            const qint64 afterNext = i + 2 < days.size() ? m_first.daysTo(days[i + 2]) : m_days;
            if (owed > 0 && m_buyDice.chance(40)) {
                BuyDoc pay;
                pay.supplier = int(supplier);
                // Payments fall between 9:00 and 9:59 and purchases between 10:00 and 16:59, so on
                // a shared day the payment sorts first and does not concern a purchase made later
                // that day.
                pay.at = at(days[i], 9 * 60 + m_buyDice.below(60));
                // The clamp keeps a part payment between 1 and the debt, as half of a small debt
                // can round down to 0.
                pay.paid = m_buyDice.chance(70) ? owed : std::clamp<qint64>(roundDownTo(owed / 2, 1000), 1, owed);
                owed -= pay.paid;
                m_buys.push_back(std::move(pay));
                ++m_counts.supplierPayments;
            }
            // Stock at the start of the day, and what runs short before the purchase after next.
            struct Need
            {
                size_t goods;
                qint64 stock;
                qint64 shortBy;
            };
            std::vector<Need> needs;
            for (size_t g : own) {
                // Opening stock plus purchases less the sales before this day. With 110 at the
                // start, 40 bought and 120 sold there are 30; if 50 more are sold before the
                // purchase after next, shortBy is 20.
                const qint64 stock = openingStock(int(g + 1)) + bought[g] - soldBefore(g, day);
                needs.push_back({g, stock, soldBefore(g, afterNext) - soldBefore(g, day) - stock});
            }
            // Stable, so goods with equal need keep the order of the list and a seed gives the
            // same purchases with each standard library.
            std::stable_sort(needs.begin(), needs.end(),
                             [](const Need &a, const Need &b) { return a.shortBy > b.shortBy; });
            size_t urgent = 0;
            while (urgent < needs.size() && needs[urgent].shortBy > 0)
                ++urgent;
            // Urgent goods come first and the draw can add more lines: three urgent goods and a
            // draw of 5 give five lines, two of them topped up. The shuffle below begins after the
            // urgent ones and leaves them in front.
            size_t lines = std::min(kMaxLines, std::max(urgent, size_t(m_buyDice.between(1, int(kMaxLines)))));
            // The goods topped up at random come from the rest, in random order.
            for (size_t j = urgent; j + 1 < needs.size(); ++j)
                std::swap(needs[j], needs[j + size_t(m_buyDice.below(qint64(needs.size() - j)))]);
            lines = std::min(lines, needs.size());

            BuyDoc doc;
            doc.supplier = int(supplier);
            doc.at = at(days[i], 10 * 60 + m_buyDice.below(7 * 60));
            for (size_t j = 0; j < lines; ++j) {
                const Need &n = needs[j];
                // What sells within the cover period less the stock at hand; negative when the
                // stock already lasts longer.
                const qint64 cover = soldBefore(n.goods, day + kCoverDays) - soldBefore(n.goods, day) - n.stock;
                // The largest of the three needs decides: 20 short, 73 to cover and a draw of 10
                // give 80 after rounding. The draw is at least 10, so a line has a quantity above
                // zero even when nothing is needed.
                const qint64 qty =
                    roundUp10(std::max({n.shortBy, cover, qint64(10) * m_buyDice.between(1, 3)}));
                // Booked at once, so that the supplier's next purchase counts these pieces as
                // stock.
                bought[n.goods] += qty;
                const qint64 price = goods()[n.goods].in;
                doc.lines.push_back({int(n.goods + 1), price, int(qty)});
                doc.total += price * qty;
            }
            const int r = m_buyDice.below(100);
            // Of a hundred purchases about 70 are paid in full, 15 in part and 15 not at all; what
            // is open goes to owed and may be paid before a later purchase.
            doc.paid = r < 70 ? doc.total : r < 85 ? roundDownTo(doc.total * m_buyDice.between(20, 80) / 100, 1000) : 0;
            owed += doc.total - doc.paid;
            m_counts.purchaseLines += qint64(doc.lines.size());
            m_buys.push_back(std::move(doc));
            ++m_counts.purchases;
        }
    }
    // The purchases were planned supplier by supplier. writePurchases numbers them day by day and
    // needs them in the order of time.
    std::stable_sort(m_buys.begin(), m_buys.end(), [](const BuyDoc &a, const BuyDoc &b) { return a.at < b.at; });
}

// Ids are given by position in the code lists, starting at 1. The sales, rentals and purchases
// refer to them by index + 1, so these loops must keep the order of the lists. The numbers of
// lockers come from planRentals, which has to have run.
void Generator::writeCodes(Session &s)
{
    {
        BatchInsert ins(s, u"TB_CUSTOMERGROUP"_s,
                        {u"CUSTGROUPIDNO"_s, u"CUSTGROUPNAME"_s, u"CUSTGROUPCASH"_s, u"CUSTGROUPCREDIT"_s,
                         u"CUSTGROUPETC"_s, u"CUSTGROUPDC"_s, u"CUSTGROUPPREPAID"_s, u"CUSTGROUPDANGA"_s,
                         u"PROGPOINT"_s, u"CUSTGROUPYN"_s},
                        1);
        int id = 0;
        for (const GroupDef &g : groups())
            ins.add({++id, g.name, g.cash, g.credit, g.etc, g.dc, 0.0, g.danga, g.progPoint, 0});
        ins.finish();
        m_counts.groups = ins.written();
    }
    {
        BatchInsert ins(s, u"TB_PROGRAMCODE"_s,
                        {u"PGCODEIDNO"_s, u"PROGRAMNAME"_s, u"PROGRAMSPEC"_s, u"PROGRAMPAY"_s, u"PROGMONTHS"_s,
                         u"PROGCNTFLAG"_s, u"PROGCNT"_s, u"PROGWEEKS"_s, u"PROGUYN"_s},
                        1);
        int id = 0;
        for (const ProgramDef &p : programs())
            ins.add({++id, p.name, p.description, money(p.pay), p.months, p.cntFlag, p.cnt, p.weeks, p.retired});
        ins.finish();
        m_counts.programCodes = ins.written();
    }
    {
        BatchInsert ins(s, u"TB_LOCKERCODE"_s,
                        {u"LKCODEIDNO"_s, u"LOCKERNAME"_s, u"LCDEPOSIT"_s, u"LCRENTPAY"_s, u"LCQTY"_s, u"LCUYN"_s}, 1);
        for (size_t k = 0; k < lockerKinds().size(); ++k) {
            const LockerKindDef &d = lockerKinds()[k];
            ins.add({int(k + 1), d.name, money(d.deposit), money(d.rentPerMonth), m_lockerCount[k], 0});
        }
        ins.finish();
        m_counts.lockerKinds = ins.written();
    }
    {
        BatchInsert ins(s, u"TB_GOODSCODE"_s,
                        {u"GDIDNO"_s, u"GOODSNAME"_s, u"GDBARCODE"_s, u"GDSPEC"_s, u"GDINPAY"_s, u"GDOUTPAY1"_s,
                         u"GDOUTPAY2"_s, u"GDOUTPAY3"_s, u"GDINITQTY"_s, u"GDUYN"_s, u"AUTOBARCODE"_s},
                        1);
        int id = 0;
        for (const GoodsDef &g : goods()) {
            ++id;
            // The number is filled with zeros to nine places behind the prefix: id 1 gives
            // 880001234501, twelve digits that are then passed to AddCheckDigit.
            const QString barcode = AddCheckDigit(u"880%1"_s.arg(1234500 + id, 9, 10, QChar(u'0')));
            ins.add({id, g.name, barcode, g.description, money(g.in), money(g.out1), money(g.out2), money(g.out3),
                     openingStock(id), 0, 1});
        }
        ins.finish();
        m_counts.goodsCodes = ins.written();
    }
}

void Generator::writeMembers(Session &s)
{
    static const QStringList surnames = {u"김"_s, u"이"_s, u"박"_s, u"최"_s, u"정"_s, u"강"_s, u"조"_s,
                                         u"윤"_s, u"장"_s, u"임"_s, u"한"_s, u"오"_s, u"서"_s, u"신"_s,
                                         u"권"_s, u"황"_s, u"안"_s, u"송"_s, u"류"_s, u"홍"_s};
    static const QStringList syllables = {
        u"민"_s, u"서"_s, u"준"_s, u"지"_s, u"현"_s, u"우"_s, u"수"_s, u"연"_s, u"영"_s, u"은"_s,
        u"하"_s, u"윤"_s, u"도"_s, u"유"_s, u"진"_s, u"성"_s, u"예"_s, u"주"_s, u"원"_s, u"재"_s,
        u"혜"_s, u"경"_s, u"정"_s, u"희"_s, u"태"_s, u"승"_s, u"아"_s, u"빈"_s, u"나"_s, u"훈"_s};
    static const QStringList districts = {u"서울특별시 강남구 역삼동"_s, u"서울특별시 송파구 잠실동"_s,
                                          u"서울특별시 마포구 합정동"_s, u"경기도 성남시 분당구 정자동"_s,
                                          u"경기도 수원시 팔달구 인계동"_s, u"인천광역시 연수구 송도동"_s};

    BatchInsert ins(s, u"TB_CUSTOMER"_s,
                    {u"CUSTOMERIDNO"_s, u"GROUPIDNO"_s, u"CARDNO"_s, u"CUSTNAME"_s, u"HOMETEL"_s, u"HP"_s,
                     u"HOMEZIPCODE"_s, u"HOMEJUSO1"_s, u"HOMEJUSO2"_s, u"BIRTHDAY"_s, u"BSL"_s, u"YBIRTHDAY"_s,
                     u"NAI"_s, u"FM"_s, u"TOTAMOUNT"_s, u"MISUPAY"_s, u"BONUSPOINT"_s, u"ORDCNT"_s,
                     u"ISSUEDCNT"_s, u"REGDATE"_s, u"LASTORDER"_s, u"EMAIL"_s, u"DMSMS"_s, u"DMEMAIL"_s,
                     u"DMPOST"_s, u"DMTO"_s, u"PICINDX"_s, u"DORMANCY"_s, u"LOGIN"_s, u"DORMTIME"_s},
                    12);
    BatchInsert photos(s, u"TB_IMAGES"_s, {u"IMAGEID"_s, u"IMGCUSTID"_s, u"IMAGE"_s}, 1);
    QFile photoFile(u":/generate/member-photo.jpg"_s);
    // If the resource cannot be opened the picture is empty and the rows are written all the same.
    // The members with a photo share this one picture.
    const QByteArray photo = photoFile.open(QIODevice::ReadOnly) ? photoFile.readAll() : QByteArray();

    for (int cust = 1; cust <= m_n; ++cust) {
        const Totals &t = m_totals[size_t(cust - 1)];
        const bool sample = cust <= m_samples;
        const QString name = surnames[m_dice.below(surnames.size())] + syllables[m_dice.below(syllables.size())]
                             + syllables[m_dice.below(syllables.size())];
        const QDate regDate = registered(cust);
        const QDate birth = m_today.addYears(-m_dice.between(15, 70)).addDays(-m_dice.below(365));
        // The birthday in the year of the reference date. Someone born on 29 February has no such
        // day in a common year and gets the 28th.
        QDate thisYear(m_today.year(), birth.month(), birth.day());
        if (!thisYear.isValid())
            thisYear = QDate(m_today.year(), birth.month(), 28);
        // About three in a hundred members have no card. The sample members are exempt because
        // run() lists their card numbers.
        const QString cardNo = sample || !m_dice.chance(3) ? FormatCardNo(cust, m_opt.cardNoLength) : QString();
        const QString hp = u"010-%1-%2"_s.arg(m_dice.between(2000, 9999)).arg(m_dice.below(10000), 4, 10, QChar(u'0'));
        const QString homeTel = m_dice.chance(40) ? u"02-%1-%2"_s.arg(m_dice.between(200, 999))
                                                        .arg(m_dice.below(10000), 4, 10, QChar(u'0'))
                                                  : QString();
        const bool dormant = m_dormant[size_t(cust - 1)];
        const QString email = m_dice.chance(30) ? u"member%1@example.com"_s.arg(cust) : QString();
        // A braced list is evaluated from left to right, so the draws inside this row happen in
        // the order written. Moving a value that draws changes the rest of the centre a seed
        // gives.
        ins.add({cust, m_group[size_t(cust - 1)] + 1, textOrNull(cardNo), name, textOrNull(homeTel), hp,
                 u"%1"_s.arg(m_dice.between(1000, 9999) * 10, 5, 10, QChar(u'0')),
                 districts[m_dice.below(districts.size())],
                 u"%1동 %2호"_s.arg(m_dice.between(101, 120)).arg(m_dice.between(101, 2505)), birth, u"양"_s,
                 thisYear, AgeOf(birth, m_today), m_dice.chance(50) ? u"남"_s : u"여"_s, money(t.tot),
                 money(t.mi), money(t.bonus), t.ordered, t.issued, regDate, dateOrNull(t.lastOrder),
                 textOrNull(email), m_dice.chance(10), m_dice.chance(20), m_dice.chance(30), 0, 0, dormant,
                 dormant ? fb::Value(u"관리자"_s) : fb::Value(),
                 dormant ? fb::Value(at(m_today.addDays(-m_dice.below(365)), 600)) : fb::Value()});
        if (sample || m_dice.chance(5))
            m_photoMembers.push_back(cust);
    }
    // The members are written out before the first picture is added, so a picture refers to a
    // member row that has already been sent.
    ins.finish();
    m_counts.members = ins.written();
    int imageId = 0;
    for (int cust : m_photoMembers)
        photos.add({++imageId, cust, photo});
    photos.finish();
    m_counts.photos = photos.written();
}

void Generator::writeProgramSales(Session &s)
{
    BatchInsert ins(s, u"TB_PROGSALES"_s,
                    {u"PROGSALESIDNO"_s, u"PGSCUSTIDNO"_s, u"PGSGJONG"_s, u"PGSDATETIME"_s, u"PGSYOIL"_s,
                     u"PGSPROGCODE"_s, u"PGSSALEPAY"_s, u"PGSCASHPAY"_s, u"PGSCARDPAY"_s, u"PGSETCPAY"_s,
                     u"PGSUSEPOINT"_s, u"PGSMIPAY"_s, u"PGSBONUSPOINT"_s, u"PGSTARTDATE"_s, u"PGENDDATE"_s,
                     u"PGSTARTTIME"_s, u"PGENDTIME"_s, u"PGPAUSESTART"_s, u"PGPAUESEEND"_s, u"PGPAUSESTATE"_s,
                     u"PGREFUNDDATE"_s, u"PGREFUNDPAY"_s, u"PGSDAMDANG"_s},
                    20);
    // The id of a sale is its position in m_progSales + 1. writeVisits counts through the same
    // list to find the sale of a visit, so the list must not be reordered between the two.
    int id = 0;
    for (const ProgSale &p : m_progSales) {
        const ProgramDef &def = programs()[size_t(p.code)];
        // The hour 24 is not a valid QTime, so an end hour of 24 or more would be stored as 23:59.
        ins.add({++id, p.cust, p.gjong, p.soldAt, WeekdayLetter(p.soldAt.date()), p.code + 1, money(p.pay),
                 money(p.split.cash), money(p.split.card), money(p.split.etc), money(p.split.use),
                 money(p.split.mi), money(p.split.bonus), p.start, p.end, QTime(def.startHour, 0),
                 def.endHour >= 24 ? QTime(23, 59) : QTime(def.endHour, 0), dateOrNull(p.pauseStart),
                 dateOrNull(p.pauseEnd), p.pauseState, dateOrNull(p.refundDate), money(p.refundPay),
                 id % 3 ? u"관리자"_s : u"데스크"_s});
    }
    ins.finish();
    m_counts.programSales = ins.written();
}

// Check-ins of every sale on days of its period before the reference date,
// spread evenly, on its weekdays and in its time window, within its limits.
void Generator::writeVisits(Session &s)
{
    BatchInsert ins(s, u"TB_PROGUSED"_s,
                    {u"PROGUSEDIDNO"_s, u"PUPSIDNO"_s, u"PUCUSTIDNO"_s, u"PUDATETIME"_s, u"PUYOIL"_s,
                     u"PUPROGCODE"_s, u"PUCOUNT"_s, u"VISITCNT"_s},
                    50);
    int id = 0;
    int salesId = 0;
    const QDate yesterday = m_today.addDays(-1);
    for (const ProgSale &p : m_progSales) {
        // Counted before the tests that skip a sale, so that the number stays in step with the ids
        // given by writeProgramSales.
        ++salesId;
        const ProgramDef &def = programs()[size_t(p.code)];
        // The last day a visit may fall on: the end of the sale, yesterday or the day of the
        // refund, whichever comes first. A sale that began today has none and is skipped.
        QDate last = std::min(p.end, yesterday);
        if (p.refundDate.isValid())
            last = std::min(last, p.refundDate);
        if (last < p.start)
            continue;
        const qint64 days = p.start.daysTo(last) + 1;
        // At most 24 visits and not more than one a day, before the program's own limit is
        // applied.
        qint64 uses = std::min<qint64>(days, m_dice.below(25));
        // Scales the limit to the days passed: after 20 days, three a week allow 20 * 3 / 7 = 8
        // and eight a month allow 20 * 8 / 31 = 5. For a limit on the whole period one use is left
        // over, so the sale is not used up.
        switch (def.cntFlag) {
        case 1: uses = std::min<qint64>(uses, days * def.cnt / 7); break;
        case 2: uses = std::min<qint64>(uses, days * def.cnt / 31); break;
        case 3: uses = std::min<qint64>(uses, def.cnt - 1); break;
        default: break;
        }
        for (qint64 u = 0; u < uses; ++u) {
            // Cuts the period into as many stretches as there are visits and picks a day in each.
            // With 30 days and 10 visits, visit 4 falls on day 12, 13 or 14 after the start. uses
            // is above zero inside the loop, so the divisions hold.
            QDate day = p.start.addDays(u * days / uses + m_dice.below(std::max<qint64>(1, days / uses)));
            // Moves on to the next weekday the program allows. If none is left before the last
            // day, the planning for this sale ends.
            while (day <= last && !def.weeks.contains(WeekdayLetter(day)))
                day = day.addDays(1);
            if (day > last)
                break;
            // A visit that falls into the pause is dropped and not moved, so a paused sale ends up
            // with fewer visits.
            if (p.pauseStart.isValid() && p.pauseStart <= day && day <= p.pauseEnd)
                continue;
            ins.add({++id, salesId, p.cust, at(day, minuteBetween(def.startHour, def.endHour)), WeekdayLetter(day),
                     p.code + 1, 1, 1});
        }
    }
    ins.finish();
    m_counts.visits = ins.written();
}

// Relies on the order planRentals leaves: the rentals of one locker stand together, the latest
// last. Returned rentals go to the history, while the latest one, returned or not, decides the
// locker's row in TB_LOCKERUSED.
void Generator::writeLockers(Session &s)
{
    BatchInsert history(s, u"TB_LOCKERSALES"_s,
                        {u"LKSALESIDNO"_s, u"LSCUSTIDNO"_s, u"LSDATETIME"_s, u"LSYOIL"_s, u"LSCODE"_s,
                         u"LSNUMBER"_s, u"LSSTARTDATE"_s, u"LSENDDATE"_s, u"LSREDATETIME"_s, u"LSDEPOSIT"_s,
                         u"LSPAY"_s, u"LSCASHPAY"_s, u"LSCARDPAY"_s, u"LSETCPAY"_s, u"LSUSEPOINT"_s,
                         u"LSMIPAY"_s, u"LSBONUSPOINT"_s},
                        20);
    BatchInsert lockers(s, u"TB_LOCKERUSED"_s,
                        {u"LKUSEDIDNO"_s, u"LKCUSTIDNO"_s, u"LKCODE"_s, u"LKNUMBER"_s, u"LKDATETIME"_s,
                         u"LKYOIL"_s, u"LKSTARTDATE"_s, u"LKENDDATE"_s, u"LKDEPOSIT"_s, u"LKRENTPAY"_s,
                         u"LKCASHPAY"_s, u"LKCARDPAY"_s, u"LKETCPAY"_s, u"LKUSEPOINT"_s, u"LKMIPAY"_s,
                         u"LKBONUSPOINT"_s, u"LKUSED"_s},
                        20);
    int historyId = 0;
    int lockerId = 0;
    for (size_t i = 0; i < m_rentals.size(); ++i) {
        const Rental &r = m_rentals[i];
        const bool held = !r.returnedAt.isValid();
        if (!held) {
            history.add({++historyId, r.cust, r.madeAt, WeekdayLetter(r.madeAt.date()), r.kind + 1, r.number,
                         r.start, r.end, r.returnedAt, money(r.deposit), money(r.rent), money(r.split.cash),
                         money(r.split.card), money(r.split.etc), money(r.split.use), money(r.split.mi), money(0)});
        }
        // True when the next rental belongs to another locker or there is none. The kind has to be
        // compared too, because the numbers start at 1 again for each kind.
        const bool lastOfLocker = i + 1 == m_rentals.size() || m_rentals[i + 1].kind != r.kind
                                  || m_rentals[i + 1].number != r.number;
        if (!lastOfLocker)
            continue;
        if (held) {
            lockers.add({++lockerId, r.cust, r.kind + 1, r.number, r.madeAt, WeekdayLetter(r.madeAt.date()),
                         r.start, r.end, money(r.deposit), money(r.rent), money(r.split.cash), money(r.split.card),
                         money(r.split.etc), money(r.split.use), money(r.split.mi), money(0), 1});
            ++m_counts.lockersHeld;
        } else {
            // A returned locker keeps the dates of its last rental.
            lockers.add({++lockerId, 0, r.kind + 1, r.number, r.madeAt, QString(), r.start, r.end, money(0),
                         money(0), money(0), money(0), money(0), money(0), money(0), money(0), 0});
        }
    }
    history.finish();
    lockers.finish();
    m_counts.lockers = lockers.written();
    // Counts held rentals too, although they have no history row; setGenerators takes them off
    // again.
    m_counts.lockerRentals = qint64(m_rentals.size());
}

void Generator::writeSales(Session &s)
{
    // Ids and document codes are given in the order of time, so goods sales and payments have to
    // be merged by date first. Documents of the same minute keep the order of planning.
    std::stable_sort(m_sales.begin(), m_sales.end(),
                     [](const SaleDoc &a, const SaleDoc &b) { return a.at < b.at; });
    BatchInsert head(s, u"TB_SALES"_s,
                     {u"SALESIDNO"_s, u"SALECODE"_s, u"SCUSTIDNO"_s, u"SGJONG"_s, u"SDATETIME"_s, u"SYOIL"_s,
                      u"SSALEPAY"_s, u"SCASHPAY"_s, u"SCARDPAY"_s, u"SETCPAY"_s, u"SUSEPOINT"_s, u"SMIPAY"_s,
                      u"SBONUSPOINT"_s, u"SDAMDANG"_s, u"SITEMS"_s},
                     20);
    BatchInsert lines(s, u"TB_SALES_DETAIL"_s,
                      {u"SDIDNO"_s, u"SDCODE"_s, u"SDGDCODE"_s, u"SDANGA"_s, u"SDQTY"_s, u"SDSALEPAY"_s,
                       u"SDCUSTIDNO"_s, u"SDINDX"_s},
                      40);
    // One row for each day that has documents, holding the last serial given, so that the next
    // document of that day can continue from it.
    BatchInsert counters(s, u"TB_SALESCODE"_s, {u"SYMDCODE"_s, u"SQTY"_s}, 50);
    int id = 0;
    int lineId = 0;
    QDate day;
    int serial = 0;
    for (const SaleDoc &d : m_sales) {
        // A change of day writes the counter of the day before and starts again at 0. The invalid
        // date at the start has no counter, and the last day is written after the loop. Three
        // documents on a day get the serials 1 to 3 and leave a counter of 3.
        if (d.at.date() != day) {
            if (day.isValid())
                counters.add({day, serial});
            day = d.at.date();
            serial = 0;
        }
        const QString code = FormatDocumentCode(day, ++serial);
        head.add({++id, code, d.cust, d.payment ? u"입금"_s : u"판매"_s, d.at, WeekdayLetter(day), money(d.total),
                  money(d.split.cash), money(d.split.card), money(d.split.etc), money(d.split.use),
                  money(d.split.mi), money(d.split.bonus), u"관리자"_s, int(d.lines.size())});
        int index = 0;
        for (const SaleLine &l : d.lines)
            lines.add({++lineId, code, l.goodsId, money(l.price), l.qty, money(l.price * l.qty), d.cust, ++index});
        // Payments were counted when they were planned, so counting them here would double them.
        if (!d.payment)
            ++m_counts.goodsSales;
    }
    if (day.isValid())
        counters.add({day, serial});
    head.finish();
    lines.finish();
    counters.finish();
    m_counts.goodsLines = lines.written();
}

void Generator::writePurchases(Session &s)
{
    // The random details of the suppliers come from m_buyDice like the purchases, so writing them
    // leaves the draws for the visits, which come later, unchanged.
    static const QStringList banks = {u"국민은행"_s, u"신한은행"_s, u"우리은행"_s,
                                      u"하나은행"_s, u"농협은행"_s, u"기업은행"_s};
    static const QStringList contacts = {u"김성호"_s, u"이은주"_s, u"박정훈"_s, u"최민아"_s, u"정하늘"_s, u"서지원"_s};
    {
        BatchInsert ins(s, u"TB_COMPANY"_s,
                        {u"COMPANYIDNO"_s, u"SANGHO"_s, u"SANO"_s, u"UPTAE"_s, u"JONGMOK"_s, u"CEONAME"_s,
                         u"ZIPCODE"_s, u"JUSO1"_s, u"JUSO2"_s, u"TEL"_s, u"FAX"_s, u"CDAMDANG"_s, u"HP1"_s,
                         u"EMAIL1"_s, u"ONLINENO"_s, u"BANKNAME"_s, u"ONLINENAME"_s},
                        1);
        int id = 0;
        for (const SupplierDef &d : suppliers()) {
            ++id;
            // Office number, the kind of business (81: a company), serial.
            std::array<int, 9> digits{};
            const int office = m_buyDice.between(101, 899);
            const int kind = d.name.startsWith(u"(주)"_s) ? 81 : m_buyDice.between(1, 79);
            const int serial = m_buyDice.between(0, 9999);
            // Three, two and four digits, filled with zeros, make the nine that businessNumber
            // needs: 101, 81 and 42 give 101810042.
            const QString text = u"%1%2%3"_s.arg(office).arg(kind, 2, 10, QChar(u'0')).arg(serial, 4, 10, QChar(u'0'));
            for (size_t i = 0; i < digits.size(); ++i)
                digits[i] = text[qsizetype(i)].digitValue();
            const QString tel = u"%1-%2-%3"_s.arg(d.area).arg(m_buyDice.between(200, 9999)).arg(
                m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString fax = u"%1-%2-%3"_s.arg(d.area).arg(m_buyDice.between(200, 9999)).arg(
                m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString hp =
                u"010-%1-%2"_s.arg(m_buyDice.between(2000, 9999)).arg(m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString account = u"%1-%2-%3"_s.arg(m_buyDice.between(100, 999))
                                        .arg(m_buyDice.below(1000000), 6, 10, QChar(u'0'))
                                        .arg(m_buyDice.below(100), 2, 10, QChar(u'0'));
            ins.add({id, d.name, businessNumber(digits), d.uptae, d.jongmok, d.ceo,
                     u"%1"_s.arg(m_buyDice.between(10000, 63999)), d.juso1,
                     u"%1-%2"_s.arg(m_buyDice.between(1, 999)).arg(m_buyDice.between(1, 30)), tel, fax,
                     contacts[m_buyDice.below(contacts.size())], hp, u"order%1@example.co.kr"_s.arg(id), account,
                     banks[m_buyDice.below(banks.size())], d.name});
        }
        ins.finish();
        m_counts.suppliers = ins.written();
    }
    BatchInsert head(s, u"TB_BUY"_s,
                     {u"BUYIDNO"_s, u"BCODE"_s, u"BCOMPIDNO"_s, u"BDATE"_s, u"BYOIL"_s, u"BUYPAY"_s, u"BOUTPAY"_s,
                      u"BBIGO"_s, u"BDAMDANG"_s, u"BITEMS"_s},
                     20);
    BatchInsert lines(s, u"TB_BUY_DETAIL"_s,
                      {u"BDIDNO"_s, u"BDCODE"_s, u"BDGDCODE"_s, u"BDANGA"_s, u"BDQTY"_s, u"BDBUYPAY"_s, u"BDBIGO"_s,
                       u"BDCOMPIDNO"_s, u"BDINDX"_s},
                      40);
    BatchInsert counters(s, u"TB_BUYCODE"_s, {u"BYMDCODE"_s, u"BQTY"_s}, 50);
    int id = 0;
    int lineId = 0;
    QDate day;
    int serial = 0;
    for (const BuyDoc &d : m_buys) {
        // Numbers the documents as writeSales does: the serial starts again each day and the
        // counter row keeps the last one. This needs m_buys in the order of time, which
        // planPurchases leaves behind.
        if (d.at.date() != day) {
            if (day.isValid())
                counters.add({day, serial});
            day = d.at.date();
            serial = 0;
        }
        const QString code = FormatDocumentCode(day, ++serial);
        const int company = d.supplier + 1;
        head.add({++id, code, company, d.at, WeekdayLetter(day), money(d.total), money(d.paid),
                  d.lines.empty() ? u"대금 결제"_s : QString(), u"관리자"_s, int(d.lines.size())});
        int index = 0;
        for (const SaleLine &l : d.lines)
            lines.add({++lineId, code, l.goodsId, money(l.price), l.qty, money(l.price * l.qty), QString(), company,
                       ++index});
    }
    if (day.isValid())
        counters.add({day, serial});
    head.finish();
    lines.finish();
    counters.finish();
}

void Generator::setGenerators(Session &s)
{
    // Ids were given from 1 without gaps, so the number of rows in a table is also its highest id.
    // Taking the next value from a generator then leads to an id that is still free. Goods sales
    // and payments share a table, as do purchases and supplier payments, hence the sums.
    const std::vector<std::pair<QString, qint64>> values = {
        {u"GEN_TB_CUSTOMER_IDNO"_s, m_counts.members},
        {u"GEN_CARDNO_IDNO"_s, m_counts.members},
        {u"GEN_TB_CUSTGROUP_IDNO"_s, m_counts.groups},
        {u"GEN_IMAGEID"_s, m_counts.photos},
        {u"GEN_TB_PROGRAMCODE_IDNO"_s, m_counts.programCodes},
        {u"GEN_TB_PROGSALES_IDNO"_s, m_counts.programSales},
        {u"GEN_TB_PROGUSED_IDNO"_s, m_counts.visits},
        {u"GEN_TB_LOCKERCODE_IDNO"_s, m_counts.lockerKinds},
        {u"GEN_TB_LOCKERUSED_IDNO"_s, m_counts.lockers},
        {u"GEN_TB_LOCKERSALES_IDNO"_s, m_counts.lockerRentals - m_counts.lockersHeld},
        {u"GEN_TB_GOODSCODE_IDNO"_s, m_counts.goodsCodes},
        {u"GEN_TB_SALES_IDNO"_s, m_counts.goodsSales + m_counts.payments},
        {u"GEN_TB_SALES_DETAIL_IDNO"_s, m_counts.goodsLines},
        {u"GEN_TB_COMPANY_IDNO"_s, m_counts.suppliers},
        {u"GEN_TB_BUY_IDNO"_s, m_counts.purchases + m_counts.supplierPayments},
        {u"GEN_TB_BUY_DETAIL_IDNO"_s, m_counts.purchaseLines},
    };
    for (const auto &[name, value] : values) {
        // Moves the generator to the value (never back) without DDL.
        const qint64 now = fb::generatorValue(s.tr(), name, 0);
        if (value > now)
            fb::generatorValue(s.tr(), name, value - now);
    }
}

// The indexes that no key constraint owns. They are switched off while the
// rows go in and built again at the end: a sort instead of millions of
// scattered index page updates.
QStringList Generator::plainIndexes()
{
    QStringList names;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // Indexes that are already inactive are left out, so the switch back at the end does not turn
    // on one that was off before. Indexes of the system and of constraints are excluded as well.
    fb::Statement st(tr, u"SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                         "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                         "RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"_s);
    fb::ResultSet rs = st.query();
    while (rs.next())
        names << rs.value(0).toText();
    return names;
}

void Generator::setIndexesActive(const QStringList &names, bool active)
{
    // Each index has a transaction of its own, and those already done stay done if a later one
    // fails. The names are quoted because they are taken as the system table spells them.
    for (const QString &name : names) {
        fb::Transaction tr(m_db);
        tr.execute(u"ALTER INDEX \"%1\" %2"_s.arg(name, active ? u"ACTIVE"_s : u"INACTIVE"_s));
        tr.commit();
    }
}

// The indexes were made on empty tables; their selectivity is recomputed
// now, as a restore from a backup would, so the optimizer plans with figures
// of a centre of this size.
void Generator::refreshIndexStatistics()
{
    QStringList names;
    {
        // The list is read in a scope of its own, so the query and its transaction are gone before
        // the statements below start.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            names << rs.value(0).toText();
    }
    fb::Transaction tr(m_db);
    for (const QString &name : names)
        tr.execute(u"SET STATISTICS INDEX \"%1\""_s.arg(name));
    tr.commit();
}

GenerateResult Generator::run()
{
    {
        // Tested before the indexes are touched: ids are given from 1, so they would clash with
        // those of members already there.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s);
        fb::ResultSet rs = st.query();
        if (rs.next() && rs.value(0).toInt64() > 0)
            throw fb::Error(u"회원이 이미 있는 데이터베이스에는 만들 수 없습니다."_s);
    }
    m_clock.start();
    planMembers();
    planProgramSales();
    planRentals();
    planGoodsSales();
    planPayments();
    planPurchases();
    step(u"계획 완료"_s);

    const QStringList indexes = plainIndexes();
    // Done outside the writing transaction, and before write() opens it, so that the change is
    // committed when the first row goes in.
    setIndexesActive(indexes, false);
    try {
        write();
    } catch (...) {
        // write() has been left by now and its Session is destroyed, so the indexes are switched
        // back on after its transaction. The bare throw below passes on the error that stopped the
        // writing, even if switching back failed as well.
        try {
            setIndexesActive(indexes, true);
        } catch (const fb::Error &) {
            // The first error is the one to report.
        }
        throw;
    }
    setIndexesActive(indexes, true);
    step(u"색인"_s);
    // Comes after the indexes are active again, so that the figures are taken from the full
    // tables.
    refreshIndexStatistics();
    step(u"색인 통계"_s);

    GenerateResult result;
    result.counts = m_counts;
    // The card numbers are computed again with the call writeMembers used, so the list printed
    // matches the rows stored.
    for (int cust = 1; cust <= m_samples; ++cust)
        result.samples.push_back({cust, FormatCardNo(cust, m_opt.cardNoLength)});
    return result;
}

void Generator::write()
{
    // Codes come first and members after them, as later rows refer to both. Visits follow the
    // program sales whose ids they carry, and the generators come last because they need the
    // counts the writers have filled in. The final commit makes the rows since the last one
    // permanent.
    Session s(m_db);
    writeCodes(s);
    writeMembers(s);
    step(u"회원 %1"_s.arg(m_counts.members));
    writeProgramSales(s);
    step(u"프로그램 판매 %1"_s.arg(m_counts.programSales));
    writeLockers(s);
    step(u"사물함 대여 %1"_s.arg(m_counts.lockerRentals));
    writeSales(s);
    step(u"상품 판매 %1, 입금 %2"_s.arg(m_counts.goodsSales).arg(m_counts.payments));
    writePurchases(s);
    step(u"거래처 %1, 매입 %2, 결제 %3"_s.arg(m_counts.suppliers).arg(m_counts.purchases).arg(m_counts.supplierPayments));
    writeVisits(s);
    step(u"방문 %1"_s.arg(m_counts.visits));
    setGenerators(s);
    s.commit();
}

} // namespace

GenerateResult generateCentre(const fb::Attachment &db, const GenerateOptions &options, QTextStream *log)
{
    Generator g(db, options, log);
    return g.run();
}
