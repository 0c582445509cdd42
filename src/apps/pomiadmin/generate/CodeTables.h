#pragma once

// The code tables of the made-up centre: member groups, programs, locker
// kinds, goods and suppliers.

#include <QString>

#include <array>
#include <vector>

namespace generate {

struct GroupDef
{
    QString name;
    double cash, credit, etc, dc;
    int danga;
    bool progPoint;
    int weight;
};

const std::array<GroupDef, 4> &groups();

struct ProgramDef
{
    QString name;
    QString description;
    qint64 pay;
    int months;
    int cntFlag;
    int cnt;
    QString weeks;
    int startHour, endHour;
    bool retired;
    int weight;
};

const std::vector<ProgramDef> &programs();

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

const std::array<LockerKindDef, 3> &lockerKinds();

struct GoodsDef
{
    QString name;
    QString description;
    qint64 in, out1, out2, out3;
};

const std::vector<GoodsDef> &baseGoods();

// The base goods (ids 1 to 24) and then each of them again in eleven
// variants (colours, sizes, flavours) at slightly higher prices: 288 goods,
// as a centre's shop carries a few hundred.
const std::vector<GoodsDef> &goods();

// The stock of a goods item when the history begins (GDINITQTY).
int openingStock(int goodsId);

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

const std::vector<SupplierDef> &suppliers();

// A business registration number "xxx-xx-xxxxx" whose tenth digit is the
// check digit of the first nine.
QString businessNumber(const std::array<int, 9> &d);

} // namespace generate
