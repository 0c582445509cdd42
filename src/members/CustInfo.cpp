#include "members/CustInfo.h"

TCustInfo memberCustInfo(qint32 custNo, const QString &cardNo, const QString &custName, const QDate &lastOrder,
                         Money bonusPoint)
{
    TCustInfo info;
    info.CustNo = custNo;
    info.CardNo = cardNo;
    info.CustName = custName;
    info.LastOrdDate = lastOrder;
    info.orgBonusPoint = bonusPoint;
    return info;
}

TCustInfo walkInCustInfo(const QDate &today)
{
    TCustInfo info;
    info.LastOrdDate = today;
    return info;
}

void applyGroupTerms(TCustInfo &info, const CustGroup &group, CustInfoFor use)
{
    // The tier is carried as stored, also when it is none of 1, 2 and 3: the
    // price look-up reads every other value as tier 1.
    info.DangaType = quint16(group.dangaType);
    info.CashRate = group.cashRate;
    info.CreditcardRate = group.creditRate;
    info.EtcRate = group.etcRate;
    info.DcRate = group.dcRate;
    info.PrePaidRate = group.prepaidRate;
    if (use == CustInfoFor::ProgramSale)
        info.ProgPoint = group.progPoint;
}
