/*
 * Holds the fixed catalogue of the made-up centre and writes most of it to the code tables. The
 * lists are built on first use and then shared by reference. A row's id is its position in the
 * list plus one, so the order of entries is part of the data: suppliers() and kSamplePrograms
 * refer to entries by index. writeCodes() turns the lists into rows and records how many went into
 * each table; the suppliers are only defined here.
 */
#include "generate/CodeTables.h"

#include "generate/BatchInsert.h"
#include "generate/Generator.h"
#include "store/CheckDigits.h"

using namespace Qt::StringLiterals;

namespace generate {

// The weights add up to 100. The weight is not stored in the table; the other fields are, in
// writeCodes().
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

// One character per weekday, Monday to Sunday; shorter strings such as the one for Monday to
// Friday use the same characters. programs() copies it on its first call, so that call must not
// come from another file's static initialisation.
const QString kAllWeek = u"월화수목금토일"_s;

// The fields after the price are months, way of counting, number of visits, weekdays, opening and
// closing hour, retired and weight. The way of counting is 0 for day, 1 for week, 2 for month and
// 3 for the whole period: the swimming entry with 1 and 3 allows three visits a week. A count of 0
// goes with free use. Entries 3 to 7 must keep their places and ways of counting, as
// kSamplePrograms points to them.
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

// Name, deposit, monthly rent and count. The count holds for a centre of kLockerCentreMembers
// members, so writeCodes() stores m_lockerCount instead.
const std::array<LockerKindDef, 3> &lockerKinds()
{
    static const std::array<LockerKindDef, 3> k = {{
        {u"남자 사물함"_s, 10000, 10000, 1000},
        {u"여자 사물함"_s, 10000, 10000, 600},
        {u"골프 사물함"_s, 20000, 30000, 200},
    }};
    return k;
}

// Purchase price first, then three selling prices that never rise from one to the next. The two
// rentals have a purchase price of 0. A new entry in the middle would shift the indexes in
// suppliers() and the ids of all goods after it.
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

const std::vector<GoodsDef> &goods()
{
    // Built once by the lambda. The base goods come first and each variant adds a full set of 24
    // in the same order, so the entry at index i has its base goods at i % 24. The first variant
    // of the first item is at index 24 and gets id 25.
    static const std::vector<GoodsDef> g = [] {
        static const char16_t *const variants[] = {u"블랙", u"화이트", u"블루", u"레드", u"S", u"L",
                                                   u"XL",   u"초코",   u"바닐라", u"딸기", u"대용량"};
        std::vector<GoodsDef> all = baseGoods();
        int v = 0;
        for (const char16_t *variant : variants) {
            ++v;
            // Adds 5 percent per variant step and rounds to the nearest 100. At step 1, 1000
            // becomes 1050 and then 1100, but 300 becomes 315 and falls back to 300; at step 11,
            // 1000 becomes 1600. A price of 0 stays 0.
            const auto up = [v](qint64 price) { return (price * (100 + 5 * v) / 100 + 50) / 100 * 100; };
            // Loops over the base list, not over `all`, which grows here: its iterators would
            // become invalid, and variants would be made of variants.
            for (const GoodsDef &b : baseGoods())
                all.push_back({b.name, b.description + u' ' + QString::fromUtf16(variant), up(b.in), up(b.out1),
                               up(b.out2), up(b.out3)});
        }
        return all;
    }();
    return g;
}

// Depends on the id alone and lies between 100 and 160: id 1 gives 110, id 7 gives 100, id 24
// gives 130.
int openingStock(int goodsId)
{
    return 100 + 10 * (goodsId % 7);
}

// Each index from 0 to 23 appears exactly once over all suppliers, so every base goods item has
// one supplier. An item added to baseGoods() needs an entry here as well. The indexes start at 0,
// while goods ids start at 1.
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

// Each element must be a single digit from 0 to 9. For 1 to 9 in order the weighted sum of the
// first eight is 120, the ninth adds 9, and 129 gives the check digit 1: "123-45-67891".
QString businessNumber(const std::array<int, 9> &d)
{
    static constexpr std::array<int, 8> weights = {1, 3, 7, 1, 3, 7, 1, 3};
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += d[i] * weights[i];
    // The ninth digit is multiplied by 5 and the two digits of the product are added: 9 gives 45,
    // thus 4 + 5 = 9.
    sum += d[8] * 5 / 10 + d[8] * 5 % 10;
    QString digits;
    for (int x : d)
        digits += QChar(u'0' + x);
    // The outer % 10 turns 10 into 0 when the sum is a multiple of ten; otherwise the character
    // after '9' would be appended.
    digits += QChar(u'0' + (10 - sum % 10) % 10);
    return digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5);
}

// Each block fills one table with its own BatchInsert of one row per block, so add() sends each
// row at once as a plain INSERT. The values of a row must follow the order of the column names
// above it.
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
        // The hours and the weight have no column here and stay in memory only.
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
            // Needs m_lockerCount filled beforehand, with one entry for each kind in the order of
            // lockerKinds().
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
            // The number is padded to nine digits, so id 1 gives 880001234501, twelve digits,
            // before AddCheckDigit() is applied. Different ids therefore give different numbers.
            const QString barcode = AddCheckDigit(u"880%1"_s.arg(1234500 + id, 9, 10, QChar(u'0')));
            // openingStock() takes the id, not the list index.
            ins.add({id, g.name, barcode, g.description, money(g.in), money(g.out1), money(g.out2), money(g.out3),
                     openingStock(id), 0, 1});
        }
        ins.finish();
        m_counts.goodsCodes = ins.written();
    }
}

} // namespace generate
