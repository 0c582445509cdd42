/*
 * Turns receipt data into a list of drawing commands without touching a printer. The three receipt
 * functions follow one path: a Builder writes the shop header, then the part special to that
 * receipt, the payment lines, and the member and footer block, after which take() hands the list
 * over. What these steps share is Builder::row, the top of the next line in 0.1 mm. header() sets
 * it, so it has to run first, and a receipt with a body at fixed rows sets it again before
 * payments().
 */
#include "goods/ReceiptLayout.h"

#include "store/DateText.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLeft = 30;
constexpr int kRuleSize = 12;
constexpr int kTextSize = 30;
// Counted in QString's UTF-16 units. It keeps a long name from running far into the number
// columns, which start at x 370 on the same row.
constexpr int kNameLimit = 20;

// The labels of the payment lines: goods and payment-on-account receipts,
// program receipt.
struct PaymentLabels
{
    QString cash;
    QString card;
    QString etc;
    QString points;
    // Characters the amount is padded to after its label.
    int width = 0;
};

PaymentLabels storeLabels()
{
    // The values fill PaymentLabels in declaration order, so reordering its fields would put a
    // label on the wrong payment.
    return {u"현금 지불    : "_s, u"신용카드 지불: "_s, u"기타 지불    : "_s, u"적립금 사용  : "_s, 35};
}

PaymentLabels programLabels()
{
    return {u"현금 지불 : "_s, u"신용 지불 : "_s, u"기타 지불 : "_s, u"적립금 사용: "_s, 10};
}

class Builder
{
public:
    // text() and rule() do not advance this; the caller does. That lets two texts share one row.
    int row = 0;

    void text(int atRow, int size, const QString &text, int x = kLeft)
    {
        ReceiptCommand c;
        c.x = x;
        c.row = atRow;
        c.size = size;
        c.text = text;
        m_layout.append(c);
    }
    void rule(int atRow) { text(atRow, kRuleSize, receiptRule()); }

    void header(const TUserInfo &user)
    {
        text(40, 50, user.FSangho);
        text(90, kTextSize, u"사업자번호: "_s + user.FSaNo + u"  대표자:"_s + user.FceoName);
        text(130, kTextSize, u"사업장주소: "_s + user.FJuso1 + u' ' + user.FJuso2);
        text(170, kTextSize, u"전화 번호 : ☎ "_s + user.FTel);
        text(240, kTextSize, user.FNotice);
        rule(300);
        row = 315;
    }

    void payments(const TPrnInfo &info, const PaymentLabels &labels)
    {
        // The pairs hold references to the labels, which live in the caller until payments()
        // returns.
        const std::pair<const QString &, Money> lines[] = {
            {labels.cash, info.FCashPay},
            {labels.card, info.FCardPay},
            {labels.etc, info.FEtcPay},
            {labels.points, info.FUsePoint},
        };
        for (const auto &[label, amount] : lines) {
            // A payment of zero or less takes no row, so the printed lines close up. Starting at
            // row 490, cash and points alone land on 490 and 530 and leave row at 570.
            if (amount <= Money())
                continue;
            text(row, kTextSize, label + receiptAmount(amount, labels.width));
            row += 40;
        }
    }

    void memberAndFooter(const TPrnInfo &info, bool hasLogo)
    {
        if (info.FCust) {
            row += 20;
            rule(row);
            row += 20;
            text(row, kTextSize, u"고객 성명 : "_s + info.FCustName);
            row += 40;
            text(row, kTextSize, u"적립 금액 : "_s + receiptAmount(info.FBonusPoint, 10));
            // Only a positive balance is printed. Without it, row stays on the points line, and
            // the step below starts from there.
            if (info.FMisu > Money()) {
                row += 40;
                text(row, kTextSize, u"미수 금액 : "_s + receiptAmount(info.FMisu, 10));
            }
        }

        // After a member block, row is still on its last text, so this moves to the next line.
        // Without one, row is already past the payments and this leaves a blank line.
        row += 40;
        rule(row);
        row += 40;
        const QDateTime &at = info.FDateTime;
        text(row, kTextSize,
             u"판매일 : "_s + at.toString(u"yyyy.MM.dd hh:mm ("_s) + WeekdayLetter(at.date()) + u") 담당자:"_s
                 + info.FDamdang);
        row += 40;
        QString number = u"거래No.: "_s + info.FSCODE;
        if (!info.FCustCardNo.isEmpty())
            number += u" 카드No. : "_s + info.FCustCardNo;
        text(row, kTextSize, number);

        if (hasLogo) {
            // The logo starts one line below the last text so that it does not cover it.
            row += 40;
            ReceiptCommand logo;
            logo.kind = ReceiptCommand::Kind::Logo;
            logo.x = kLeft;
            logo.row = row;
            logo.size = 0;
            logo.width = 800;
            logo.height = 150;
            m_layout.append(logo);
            // Has to equal logo.height, so that the end mark is measured from the bottom of the
            // picture.
            row += 150;
        }

        // The end mark: the page ends 10 mm below the content, so the cut falls below the last line.
        row += 100;
        // The negative x starts the mark left of the page's edge. Being the lowest command, it
        // fixes the receipt's length: at row 900 with size 12, receiptLength() gives 912.
        text(row, kRuleSize, u"#"_s, -10);
    }

    // Moves the list out, so this is the last call on a Builder.
    ReceiptLayout take() { return std::move(m_layout); }

private:
    ReceiptLayout m_layout;
};

} // namespace

QString receiptRule()
{
    // One dash plus 63 pairs of blank and dash make 127 characters.
    QString rule = u"-"_s;
    for (int i = 1; i < 64; ++i)
        rule += u" -"_s;
    return rule;
}

QString receiptAmount(Money amount, int width)
{
    // "1,234,567" has nine characters, so width 10 puts one blank before it. The columns line up
    // only in a font whose digits, commas and blanks are equally wide.
    return amount.display().rightJustified(width, u' ');
}

QString receiptQuantity(double qty)
{
    // NaN and infinity have no integer value, and casting them would be undefined behaviour.
    if (!std::isfinite(qty))
        return u"0"_s;
    return QString::number(static_cast<long long>(std::round(qty)));
}

int receiptLength(const ReceiptLayout &layout)
{
    // Looks at all commands instead of trusting the last one to be lowest. An empty layout gives
    // 0.
    int bottom = 0;
    for (const ReceiptCommand &c : layout)
        bottom = std::max(bottom, c.row + (c.kind == ReceiptCommand::Kind::Logo ? c.height : c.size));
    return bottom;
}

ReceiptLayout goodsReceipt(const TPrnInfo &info, const QList<ReceiptBasketLine> &basket, const TUserInfo &user,
                           bool hasLogo)
{
    Builder b;
    b.header(user);
    b.text(315, kTextSize, u"상품명                       단가 수량        금액 "_s);
    b.rule(350);
    // The basket starts 15 below the rule and takes 40 per line. Three lines stand at 365, 405 and
    // 445, the closing rule at 485, the total at 510 and the first payment at 570.
    b.row = 365;
    for (const ReceiptBasketLine &line : basket) {
        b.text(b.row, kTextSize, line.GoodsName.size() > kNameLimit ? line.GoodsName.left(kNameLimit) : line.GoodsName);
        b.text(b.row, kTextSize,
               u" %1  %2  %3"_s.arg(receiptAmount(line.Danga, 10), receiptQuantity(line.Qty).rightJustified(3, u' '),
                                    receiptAmount(line.SUMPAY, 10)),
               370);
        b.row += 40;
    }
    b.rule(b.row);
    b.row += 25;
    b.text(b.row, 40, u"합계 금액 : "_s + receiptAmount(info.FSaleSumPay, 26));
    b.row += 40;

    b.row += 20;
    b.payments(info, storeLabels());
    b.memberAndFooter(info, hasLogo);
    return b.take();
}

ReceiptLayout paymentReceipt(const TPrnInfo &info, const TUserInfo &user, bool hasLogo)
{
    Builder b;
    b.header(user);
    // There is no body here, so the payments follow the header directly, from row 335. FSaleSumPay
    // is not printed.
    b.row += 20;
    b.payments(info, storeLabels());
    b.memberAndFooter(info, hasLogo);
    return b.take();
}

ReceiptLayout programReceipt(const TPrnInfo &info, const TPrnProgramInfo &program, const TUserInfo &user,
                             bool hasLogo)
{
    Builder b;
    b.header(user);
    b.text(315, kTextSize, u"프로그램 : "_s + program.FProgramName);
    b.text(355, kTextSize,
           u"등록기간 : "_s + program.FStartDate.toString(u"yyyy.MM.dd"_s) + u" ~ "_s
               + program.FEndDate.toString(u"yyyy.MM.dd"_s));
    b.text(395, kTextSize, u"등록금액 : "_s + receiptAmount(info.FSaleSumPay, 11));
    b.rule(430);
    // The texts above use fixed rows and leave row at the header's 315; without this line the
    // payments would be drawn over them.
    b.row = 455;
    b.payments(info, programLabels());
    b.memberAndFooter(info, hasLogo);
    return b.take();
}

TPrnInfo memberReceiptInfo(const TCustInfo &cust, Money misu, Money bonusPoint, Money saleSum, const PaySplit &pay,
                           const QString &operatorName, const QDateTime &at, const QString &salesCode)
{
    // pay.unpaid is not carried over; debt reaches the receipt only as the balance in misu.
    TPrnInfo info;
    info.FCust = true;
    info.FCustCardNo = cust.CardNo;
    info.FCustName = cust.CustName;
    info.FMisu = misu;
    info.FBonusPoint = bonusPoint;
    info.FSaleSumPay = saleSum;
    info.FCashPay = pay.cash;
    info.FCardPay = pay.card;
    info.FEtcPay = pay.etc;
    info.FUsePoint = pay.usePoint;
    info.FDamdang = operatorName;
    info.FDateTime = at;
    info.FSCODE = salesCode;
    return info;
}
