// The receipt laid out as drawing commands: three whole receipts against
// golden lists, then the rules that decide which lines appear.

#include "goods/ReceiptLayout.h"
#include "support/Won.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One line per command: "row size x |text|", or "row logo x width height".
QString dump(const ReceiptLayout &layout)
{
    // The bars around the text make leading and trailing blanks visible, so a padding change fails
    // the comparison. The text is the last argument filled in, so a percent sign inside it is not
    // taken for a placeholder.
    QStringList lines;
    for (const ReceiptCommand &c : layout) {
        if (c.kind == ReceiptCommand::Kind::Logo)
            lines << u"%1 logo %2 %3 %4"_s.arg(c.row).arg(c.x).arg(c.width).arg(c.height);
        else
            lines << u"%1 %2 %3 |%4|"_s.arg(c.row).arg(c.size).arg(c.x).arg(c.text);
    }
    // The closing newline matches the golden lists, in which the last line ends with one too.
    return lines.join(u'\n') + u'\n';
}

// Spelled out here instead of taken from receiptRule(), so that a change to the production rule
// shows up as a difference.
const QString kRule = u"- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                      u"- - - - - - - - - - - - - - - -"_s;

QString withRule(QString golden)
{
    // Every RULE in the golden text is replaced, so no name or notice used in a golden list may
    // contain that word.
    return golden.replace(u"RULE"_s, kRule);
}

// Each field here ends up in kHeader, so a value changed in one must be changed in the other.
TUserInfo centre()
{
    TUserInfo u;
    u.FSangho = u"한빛스포츠센터"_s;
    u.FSaNo = u"123-45-67890"_s;
    u.FceoName = u"홍길동"_s;
    u.FJuso1 = u"서울시 마포구"_s;
    u.FJuso2 = u"월드컵로 10"_s;
    u.FTel = u"02-123-4567"_s;
    u.FNotice = u"감사합니다"_s;
    return u;
}

// All three golden lists start with these six lines. The rule at row 300 is where they part: goods
// and program receipts go on at row 315, a payment receipt at row 335.
const QString kHeader = u"40 50 30 |한빛스포츠센터|\n"
                        u"90 30 30 |사업자번호: 123-45-67890  대표자:홍길동|\n"
                        u"130 30 30 |사업장주소: 서울시 마포구 월드컵로 10|\n"
                        u"170 30 30 |전화 번호 : ☎ 02-123-4567|\n"
                        u"240 30 30 |감사합니다|\n"
                        u"300 12 30 |RULE|\n"_s;

// A member's sale on Saturday 2024-03-09 at 14:05.
TPrnInfo memberSale()
{
    // Amounts are left at their defaults, and each test sets only those it is about. The 33
    // seconds must not appear in print: the footer shows 14:05.
    TPrnInfo info;
    info.FCustCardNo = u"00012345"_s;
    info.FCustName = u"김철수"_s;
    info.FDamdang = u"관리자"_s;
    info.FDateTime = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33));
    info.FSCODE = u"20240309000012"_s;
    return info;
}

// A walk-in: no card, no name, nothing owed, no points.
TPrnInfo walkIn()
{
    // Date, staff name and sale code stay as in the member's sale, so only the two member fields
    // differ between the cases.
    TPrnInfo info = memberSale();
    info.FCustCardNo.clear();
    info.FCustName.clear();
    return info;
}

// The amount is passed in and not worked out from price and quantity, so a test can give a line
// figures that do not multiply up.
ReceiptBasketLine line(const QString &name, qint64 price, double qty, qint64 amount)
{
    return {name, won(price), qty, won(amount)};
}

// Returns the first text command that starts with the prefix, or null when there is none. The
// pointer leads into the given layout, so that layout must be kept in a variable for as long as
// the result is used.
const ReceiptCommand *findText(const ReceiptLayout &layout, const QString &prefix)
{
    for (const ReceiptCommand &c : layout)
        if (c.kind == ReceiptCommand::Kind::Text && c.text.startsWith(prefix))
            return &c;
    return nullptr;
}

TEST(ReceiptLayout, GoodsReceiptMatchesGolden)
{
    TPrnInfo info = memberSale();
    info.FSaleSumPay = won(1037000);
    info.FCashPay = won(20000);
    info.FCardPay = won(1017000);
    info.FBonusPoint = won(370);
    // The second name has 21 characters and loses its last one. The third line has a quantity of
    // four digits, one more than its column holds, which pushes the amount one place to the right.
    // It also shows that the amount is printed as given: 1,000,000 and not 1,000 times the price.
    const QList<ReceiptBasketLine> basket = {
        line(u"생수 500ml"_s, 1000, 2, 2000),
        line(u"프로틴 쉐이크 초코맛 대용량 묶음 상품"_s, 35000, 1, 35000),
        line(u"러닝머신 개인 사물함 1년"_s, 1000000, 1000, 1000000),
    };

    const QString golden = kHeader
        + u"315 30 30 |상품명                       단가 수량        금액 |\n"
          u"350 12 30 |RULE|\n"
          u"365 30 30 |생수 500ml|\n"
          u"365 30 370 |      1,000    2       2,000|\n"
          u"405 30 30 |프로틴 쉐이크 초코맛 대용량 묶음 상|\n"
          u"405 30 370 |     35,000    1      35,000|\n"
          u"445 30 30 |러닝머신 개인 사물함 1년|\n"
          u"445 30 370 |  1,000,000  1000   1,000,000|\n"
          u"485 12 30 |RULE|\n"
          u"510 40 30 |합계 금액 :                  1,037,000|\n"
          u"570 30 30 |현금 지불    :                              20,000|\n"
          u"610 30 30 |신용카드 지불:                           1,017,000|\n"
          u"670 12 30 |RULE|\n"
          u"690 30 30 |고객 성명 : 김철수|\n"
          u"730 30 30 |적립 금액 :        370|\n"
          u"770 12 30 |RULE|\n"
          u"810 30 30 |판매일 : 2024.03.09 14:05 (토) 담당자:관리자|\n"
          u"850 30 30 |거래No.: 20240309000012 카드No. : 00012345|\n"
          u"950 12 -10 |#|\n"_s;
    EXPECT_EQ(dump(goodsReceipt(info, basket, centre(), false)), withRule(golden));
}

TEST(ReceiptLayout, PaymentReceiptMatchesGolden)
{
    // The card payment stays zero, so its line is missing and the points line closes up to row
    // 415. The rule follows 60 below the last payment, at 475.
    TPrnInfo info = memberSale();
    info.FCashPay = won(30000);
    info.FEtcPay = won(5000);
    info.FUsePoint = won(1500);
    info.FBonusPoint = won(1200);
    info.FMisu = won(15000);

    // The logo starts at row 735 and is 150 high, so the end mark, 100 further down, comes to 735
    // + 150 + 100 = 985.
    const QString golden = kHeader
        + u"335 30 30 |현금 지불    :                              30,000|\n"
          u"375 30 30 |기타 지불    :                               5,000|\n"
          u"415 30 30 |적립금 사용  :                               1,500|\n"
          u"475 12 30 |RULE|\n"
          u"495 30 30 |고객 성명 : 김철수|\n"
          u"535 30 30 |적립 금액 :      1,200|\n"
          u"575 30 30 |미수 금액 :     15,000|\n"
          u"615 12 30 |RULE|\n"
          u"655 30 30 |판매일 : 2024.03.09 14:05 (토) 담당자:관리자|\n"
          u"695 30 30 |거래No.: 20240309000012 카드No. : 00012345|\n"
          u"735 logo 30 800 150\n"
          u"985 12 -10 |#|\n"_s;
    EXPECT_EQ(dump(paymentReceipt(info, centre(), true)), withRule(golden));
}

TEST(ReceiptLayout, ProgramReceiptMatchesGolden)
{
    TPrnInfo info = memberSale();
    // Without a sale code the label and the card number remain, which leaves two blanks between
    // them in the golden footer.
    info.FSCODE.clear();
    // A time of 09:00:59 must print as 09:00: the seconds are dropped, not rounded up to the next
    // minute.
    info.FDateTime = QDateTime(QDate(2024, 3, 3), QTime(9, 0, 59));
    info.FSaleSumPay = won(150000);
    info.FCashPay = won(100000);
    info.FUsePoint = won(50000);
    const TPrnProgramInfo program{u"헬스 3개월"_s, QDate(2024, 3, 1), QDate(2024, 5, 31)};

    const QString golden = kHeader
        + u"315 30 30 |프로그램 : 헬스 3개월|\n"
          u"355 30 30 |등록기간 : 2024.03.01 ~ 2024.05.31|\n"
          u"395 30 30 |등록금액 :     150,000|\n"
          u"430 12 30 |RULE|\n"
          u"455 30 30 |현금 지불 :    100,000|\n"
          u"495 30 30 |적립금 사용:     50,000|\n"
          u"555 12 30 |RULE|\n"
          u"575 30 30 |고객 성명 : 김철수|\n"
          u"615 30 30 |적립 금액 :          0|\n"
          u"655 12 30 |RULE|\n"
          u"695 30 30 |판매일 : 2024.03.03 09:00 (일) 담당자:관리자|\n"
          u"735 30 30 |거래No.:  카드No. : 00012345|\n"
          u"835 12 -10 |#|\n"_s;
    EXPECT_EQ(dump(programReceipt(info, program, centre(), false)), withRule(golden));
}

TEST(ReceiptLayout, GoodsNamesLongerThanTwentyAreCut)
{
    const QString twenty = u"가나다라마바사아자차카타파하거너더러머버"_s;
    ASSERT_EQ(twenty.size(), 20);
    // The limit counts characters, not printed width, so Hangul and Latin names are both cut at
    // 20. An empty name still gives a command, with empty text.
    const struct
    {
        QString name;
        QString printed;
    } cases[] = {
        {twenty, twenty},
        {twenty + u"서"_s, twenty},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"ABCDEFGHIJKLMNOPQRST"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases) {
        // Price, quantity and amount share row 365 with the name but start at x 370, so the row
        // alone would not single out the name.
        const ReceiptLayout layout = goodsReceipt(memberSale(), {line(c.name, 100, 1, 100)}, centre(), false);
        // The basket line is the name at row 365, x 30.
        const auto it = std::find_if(layout.begin(), layout.end(),
                                     [](const ReceiptCommand &cmd) { return cmd.row == 365 && cmd.x == 30; });
        ASSERT_NE(it, layout.end());
        EXPECT_EQ(it->text, c.printed) << c.name.toStdString();
    }
}

TEST(ReceiptLayout, PaymentLinesOnlyForAmountsAboveZero)
{
    // These must match the printed labels to the blank, since the lines are recognised by them. No
    // label is the start of another, so a line counts once at most.
    const QString cash = u"현금 지불    : "_s, card = u"신용카드 지불: "_s, etc = u"기타 지불    : "_s,
                  points = u"적립금 사용  : "_s;
    const struct
    {
        qint64 cash, card, etc, points;
        QStringList printed;
    } cases[] = {
        {10000, 0, 0, 0, {cash}},
        {0, 0, 0, 0, {}},
        {0, 5000, 0, 300, {card, points}},
        {1, 1, 1, 1, {cash, card, etc, points}},
        {-500, 0, 700, -1, {etc}},
    };
    for (const auto &c : cases) {
        TPrnInfo info = memberSale();
        info.FCashPay = won(c.cash);
        info.FCardPay = won(c.card);
        info.FEtcPay = won(c.etc);
        info.FUsePoint = won(c.points);
        const ReceiptLayout layout = paymentReceipt(info, centre(), false);
        QStringList printed;
        // Holds the row where the next payment line is due. Skipped payments leave no gap: card
        // and points alone print at 335 and 375.
        int row = 335;
        for (const ReceiptCommand &cmd : layout) {
            for (const QString &label : {cash, card, etc, points}) {
                if (cmd.text.startsWith(label)) {
                    printed << label;
                    EXPECT_EQ(cmd.row, row) << "payment lines follow one another 4 mm apart";
                    row += 40;
                }
            }
        }
        // The labels were gathered in layout order, so this checks the order of the lines as well
        // as their presence.
        EXPECT_EQ(printed, c.printed) << c.cash << ' ' << c.card << ' ' << c.etc << ' ' << c.points;
        // The member block follows the last payment line (or the start of the payments).
        const ReceiptCommand *name = findText(layout, u"고객 성명 : "_s);
        ASSERT_TRUE(name);
        // With no payment the name stands at 335 + 40 = 375; with two, row has reached 415 and the
        // name stands at 455.
        EXPECT_EQ(name->row, row + 40);
    }
}

TEST(ReceiptLayout, ReceivableLineOnlyWhenOwedWhilePointsAlwaysShow)
{
    // A negative receivable counts as nothing owed. The points field is ten wide, so 123,456,789
    // with its eleven characters runs over and must still be printed whole.
    const struct
    {
        qint64 misu;
        qint64 points;
        QString pointLine;
        QString misuLine; // empty: no line
    } cases[] = {
        {0, 0, u"적립 금액 :          0"_s, {}},
        {-3000, 12, u"적립 금액 :         12"_s, {}},
        {2500, 123456789, u"적립 금액 : 123,456,789"_s, u"미수 금액 :      2,500"_s},
    };
    for (const auto &c : cases) {
        TPrnInfo info = memberSale();
        info.FMisu = won(c.misu);
        info.FBonusPoint = won(c.points);
        const ReceiptLayout layout = paymentReceipt(info, centre(), false);
        const ReceiptCommand *points = findText(layout, u"적립 금액 : "_s);
        ASSERT_TRUE(points);
        EXPECT_EQ(points->text, c.pointLine);
        const ReceiptCommand *misu = findText(layout, u"미수 금액 : "_s);
        // The first rule below the points line is the one that closes the member block; the rules
        // above it belong to the header and the payments. It moves down by 40 when the receivable
        // line is printed.
        const ReceiptCommand *footerRule = nullptr;
        for (const ReceiptCommand &cmd : layout)
            if (cmd.text == kRule && cmd.row > points->row && !footerRule)
                footerRule = &cmd;
        ASSERT_TRUE(footerRule);
        if (c.misuLine.isEmpty()) {
            EXPECT_FALSE(misu) << c.misu;
            EXPECT_EQ(footerRule->row, points->row + 40);
        } else {
            ASSERT_TRUE(misu);
            EXPECT_EQ(misu->text, c.misuLine);
            EXPECT_EQ(misu->row, points->row + 40);
            EXPECT_EQ(footerRule->row, misu->row + 40);
        }
    }
}

TEST(ReceiptLayout, WalkInPrintsAnEmptyMemberBlockAndNoCardNumber)
{
    TPrnInfo info = walkIn();
    info.FSaleSumPay = won(3000);
    info.FCashPay = won(3000);
    const ReceiptLayout layout = goodsReceipt(info, {line(u"타월"_s, 3000, 1, 3000)}, centre(), false);
    ASSERT_TRUE(findText(layout, u"고객 성명"_s));
    // Compared whole, not by prefix, so that anything printed after the label would fail.
    EXPECT_EQ(findText(layout, u"고객 성명"_s)->text, u"고객 성명 : "_s);
    EXPECT_EQ(findText(layout, u"적립 금액"_s)->text, u"적립 금액 :          0"_s);
    EXPECT_FALSE(findText(layout, u"미수 금액"_s));
    ASSERT_TRUE(findText(layout, u"거래No."_s));
    // The whole text must end at the sale code: without a card number its label is left out too.
    EXPECT_EQ(findText(layout, u"거래No."_s)->text, u"거래No.: 20240309000012"_s);
}

TEST(ReceiptLayout, ProgramReceiptOfAWalkInEndsAfterTheLabel)
{
    const TPrnInfo info = walkIn();
    TPrnInfo program = info;
    // With neither sale code nor card number only the label is left, including its trailing blank.
    program.FSCODE.clear();
    const ReceiptLayout layout = programReceipt(program, {u"요가"_s, QDate(2024, 1, 1), QDate(2024, 1, 31)}, centre(),
                                                false);
    ASSERT_TRUE(findText(layout, u"거래No."_s));
    EXPECT_EQ(findText(layout, u"거래No."_s)->text, u"거래No.: "_s);
}

TEST(ReceiptLayout, EndMarkFollowsTheFooterOrTheLogo)
{
    const TPrnInfo info = memberSale();
    for (const bool hasLogo : {false, true}) {
        const ReceiptLayout layout = paymentReceipt(info, centre(), hasLogo);
        // The end mark and the command before it are read by position below, so a shorter layout
        // has to stop the test here.
        ASSERT_GE(layout.size(), 2);
        const ReceiptCommand &end = layout.last();
        EXPECT_EQ(end.text, u"#"_s);
        EXPECT_EQ(end.x, -10);
        EXPECT_EQ(end.size, 12);
        const ReceiptCommand &before = layout.at(layout.size() - 2);
        if (hasLogo) {
            ASSERT_EQ(before.kind, ReceiptCommand::Kind::Logo);
            const ReceiptCommand &footer = layout.at(layout.size() - 3);
            EXPECT_TRUE(footer.text.startsWith(u"거래No.: "_s));
            EXPECT_EQ(before.row, footer.row + 40) << "the logo starts below the last line";
            // The logo's height of 150 comes on top of the usual 100. Here the footer is at 535,
            // so the end mark moves from 635 to 575 + 250 = 825.
            EXPECT_EQ(end.row, before.row + 150 + 100);
        } else {
            EXPECT_TRUE(before.text.startsWith(u"거래No.: "_s));
            EXPECT_EQ(end.row, before.row + 100);
        }
        // The paper ends right under the end mark: its row plus its text size of 12, so 635 gives
        // a length of 647.
        EXPECT_EQ(receiptLength(layout), end.row + 12);
    }
}

TEST(ReceiptLayout, NumberFormats)
{
    // Raw values carry four decimals, so 25000 stands for 2.5. The width is a minimum that pads on
    // the left, with separators and minus sign counted in.
    const struct
    {
        Money amount;
        int width;
        QString text;
    } amounts[] = {
        {won(0), 10, u"         0"_s},
        {won(1234567), 10, u" 1,234,567"_s},
        {Money::fromRaw(12345), 5, u"    1"_s},        // 1.2345 rounds down
        {Money::fromRaw(25000), 3, u"  3"_s},          // 2.5 rounds away from zero
        {won(-1234), 8, u"  -1,234"_s},
        {won(12345678901), 10, u"12,345,678,901"_s}, // longer than the width: not cut
    };
    for (const auto &a : amounts)
        EXPECT_EQ(receiptAmount(a.amount, a.width), a.text) << a.text.toStdString();

    // Quantities become whole numbers without separators or padding, and halves go away from zero
    // on both sides: 2.5 gives 3 and -1.5 gives -2.
    const std::pair<double, QString> quantities[] = {
        {0, u"0"_s}, {1, u"1"_s}, {2.5, u"3"_s}, {0.4, u"0"_s}, {-1.5, u"-2"_s}, {1234, u"1234"_s},
    };
    for (const auto &[qty, text] : quantities)
        EXPECT_EQ(receiptQuantity(qty), text) << qty;

    // 64 dashes with 63 blanks between them make 127 characters, so the rule has no trailing
    // blank.
    EXPECT_EQ(receiptRule().size(), 127);
    EXPECT_EQ(receiptRule().count(u'-'), 64);
}

} // namespace
