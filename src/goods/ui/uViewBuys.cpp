#include "goods/ui/uViewBuys.h"

#include "controls/ui/DataGrid.h"
#include "goods/Purchases.h"
#include "store/uDm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmViewBuys::TFrmViewBuys(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"매입 내역 보기"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowOpacity(230.0 / 255.0);
    resize(560, 300);

    using Kind = GridColumn::Kind;
    grdLines = new DataGrid(this);
    grdLines->setObjectName(u"grdLines"_s);
    grdLines->setColumns({
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 160},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 90},
        {u"BDANGA"_s, u"매입단가"_s, Kind::Money, 80},
        {u"BDQTY"_s, u"수량"_s, Kind::Integer, 50},
        {u"BDBUYPAY"_s, u"금액"_s, Kind::Money, 90},
        {u"BDBIGO"_s, u"비고"_s, Kind::Text, 120},
    });
    auto *btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdLines, 1);
    layout->addLayout(buttons);

    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
}

bool TFrmViewBuys::showBuy(const QString &buyCode)
{
    GridRows lines;
    try {
        lines = Purchases(m_dm.Database()).lines(buyCode);
    } catch (const fb::Error &e) {
        grdLines->setRows({});
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    QStringList fields;
    for (const GridColumn &c : grdLines->columns())
        fields << c.field;
    grdLines->setRows(lines.pick(fields));
    return true;
}
