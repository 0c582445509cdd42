// pomideskcheck: what a desk reads and stores through the program's own
// services, from the desk's program folder (its pomispt.conf and install.conf),
// for the two-desk run (scripts/two-desks.sh):
//
//   pomideskcheck --folder ROOT visits CUST   today's visits of the member, over
//                                             its valid programs (VisitStore)
//   pomideskcheck --folder ROOT sell CUST     a cash goods sale of one item to the
//                                             member, as the sale screen stores it;
//                                             prints the sale's code
//   pomideskcheck --folder ROOT sale CODE     the sale with the code: its member
//                                             and total, or status 3 when none
//
// With --hold FILE, "sell" stops in the middle of its store, after its first
// statement ran on the server: it writes FILE.saving and waits until
// FILE.go exists (the caller kills the server meanwhile). The desk's messages
// go to standard error, the lost connection's among them.
//
// ROOT holds "bin" (the program folder), as the reliability desks' folders do.

#include "Desk.h"

#include "devices/VisitRules.h"
#include "devices/VisitStore.h"
#include "goods/GoodsSales.h"
#include "goods/SaleRules.h"
#include "members/CustGroups.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

int visits(TDm &dm, int custId, QTextStream &out)
{
    const VisitStore store(dm.Database());
    const QDate today = QDate::currentDate();
    int uses = 0;
    for (const VisitProgram &p : store.validPrograms(custId, today))
        uses += store.usesBetween(custId, p.salesId, today, today);
    out << uses << u'\n';
    return 0;
}

// Holds the first statement that ran until the caller says go.
void holdAfterFirstStatement(const QString &file)
{
    fb::detail::afterExecuteHook() = [file, held = false]() mutable {
        if (held)
            return;
        held = true;
        QFile saving(file + u".saving"_s);
        if (saving.open(QIODevice::WriteOnly))
            saving.close();
        while (!QFile::exists(file + u".go"_s))
            QThread::msleep(50);
    };
}

int sell(TDm &dm, int custId, const QString &hold, QTextStream &out, QTextStream &err)
{
    const std::optional<TCustInfo> cust = CustGroups(dm.Database()).readCustInfo(custId, CustInfoFor::GoodsSaleOrPayment);
    if (!cust) {
        err << u"no member "_s << custId << u'\n';
        return 1;
    }
    const GoodsSales sales(dm.Database());
    QList<SaleGoodsRow> rows;
    for (const QString &start : {u"가"_s, u"나"_s, u"다"_s, u"라"_s, u"마"_s, u"바"_s, u"사"_s, u"아"_s, u"자"_s}) {
        rows = sales.findByName(start, cust->DangaType);
        if (!rows.isEmpty())
            break;
    }
    if (rows.isEmpty()) {
        err << u"no goods\n"_s;
        return 1;
    }
    GoodsSaleEntry e;
    addToBasket(e.lines, GoodsSaleLine{rows.front().id, rows.front().name, rows.front().standard,
                                       goodsLinePrice(rows.front().prices, *cust), 1});
    const Money total = saleTotal(e.lines);
    SplitPayment split;
    split.cash = total;
    applyGoodsSplitPayment(e.pay, split, total, *cust);
    e.custNo = custId;
    e.lastOrdDate = cust->LastOrdDate;
    e.saleDateTime = QDateTime::currentDateTime();
    e.damdang = deskOperator().FUserName;
    e.pay.SALESCODE = dm.CreateSalesCode(e.saleDateTime.date());
    if (e.pay.SALESCODE.isEmpty()) {
        err << u"no sales code\n"_s;
        return 1;
    }
    if (!hold.isEmpty())
        holdAfterFirstStatement(hold);
    // As the sale screen stores it: a connection lost meanwhile names it.
    const SavingDocument saving(cust->CustName, u"상품 판매"_s, total);
    sales.store(e);
    out << e.pay.SALESCODE << u'\n';
    return 0;
}

int sale(TDm &dm, const QString &code, QTextStream &out)
{
    const std::optional<GoodsSaleRecord> record = GoodsSales(dm.Database()).load(code);
    if (!record)
        return 3;
    out << record->custNo << u' ' << record->salePay.display() << u'\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    const QCommandLineOption folderOpt(u"folder"_s, u"The desk's folder (ROOT/bin is the program folder)."_s, u"root"_s);
    const QCommandLineOption holdOpt(u"hold"_s, u"sell: stop after the first statement (FILE.saving, FILE.go)."_s,
                                     u"file"_s);
    parser.addOptions({folderOpt, holdOpt});
    parser.addPositionalArgument(u"what"_s, u"visits CUST | sell CUST | sale CODE"_s);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (!parser.isSet(folderOpt) || args.size() != 2) {
        err << parser.helpText();
        return 2;
    }
    const std::unique_ptr<DeskProgram> desk = startDesk(parser.value(folderOpt));
    if (!desk) {
        err << u"the desk did not start\n"_s;
        return 1;
    }
    int rc = 2;
    try {
        if (args[0] == u"visits"_s)
            rc = visits(*desk->dm, args[1].toInt(), out);
        else if (args[0] == u"sell"_s)
            rc = sell(*desk->dm, args[1].toInt(), parser.value(holdOpt), out, err);
        else if (args[0] == u"sale"_s)
            rc = sale(*desk->dm, args[1], out);
        else
            err << parser.helpText();
    } catch (const fb::Error &e) {
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    }
    out.flush();
    return rc;
}
