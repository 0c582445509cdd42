/*
 * Builds a panel of labelled read-only fields, a photo and a row of buttons, and fills it on
 * request from a member record. The constructor creates the fields and lays them out; showMember()
 * and showPhoto() then overwrite only texts and picture, so they can be called again after each
 * read. The panel keeps no copy of the record: custName() and hp() answer from the displayed text.
 * The buttons are not connected here, and a double click on the photo leaves as a signal, raised
 * by the event filter.
 */
#include "programs/ui/MemberHeaderPanel.h"

#include "controls/ui/FigureWidths.h"
#include "members/Members.h"
#include "members/ui/uCapture.h"
#include "store/DateText.h"
#include "store/Money.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An invalid date, such as a birthday that was not entered, gives an empty text and so a blank
// field.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(kDateFormat) : QString();
}

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without this, Enter pressed inside a surrounding dialog could trigger the button.
    button->setAutoDefault(false);
    letButtonShrink(button);
    return button;
}

} // namespace

MemberHeaderPanel::MemberHeaderPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pnlTop"_s);

    m_custName = field(u"CUSTNAME"_s);
    m_hp = field(u"HP"_s);
    m_homeTel = field(u"HOMETEL"_s);
    m_memo = field(u"MEMO1"_s);
    m_misuPay = field(u"MISUPAY"_s);
    m_regDate = field(u"REGDATE"_s);
    m_lastOrder = field(u"LASTORDER"_s);
    m_ordCnt = field(u"ORDCNT"_s);
    m_totAmount = field(u"TOTAMOUNT"_s);
    m_bonusPoint = field(u"BONUSPOINT"_s);
    m_homeJuso1 = field(u"HOMEJUSO1"_s);
    m_homeJuso2 = field(u"HOMEJUSO2"_s);
    m_yBirthday = field(u"YBIRTHDAY"_s);
    m_yMarryDay = field(u"YMARRYDAY"_s);
    m_cardNo = field(u"CARDNO"_s);
    m_groupName = field(u"CUSTGROUPNAME"_s);
    for (QLineEdit *amount : {m_misuPay, m_ordCnt, m_totAmount, m_bonusPoint})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    // Each caption and its field take two grid columns, so col counts pairs: put(0, 2, ...) sets
    // the label in column 4 and the field in column 5. span stretches the field alone.
    const auto put = [grid, this](int row, int col, const QString &caption, QWidget *w, int span = 1) {
        grid->addWidget(new QLabel(caption, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, u"성명"_s, m_custName);
    put(0, 1, u"휴대폰"_s, m_hp);
    put(0, 2, u"자택전화"_s, m_homeTel);
    put(0, 3, u"카드번호"_s, m_cardNo);
    put(1, 0, u"미수금액"_s, m_misuPay);
    put(1, 1, u"매출합계"_s, m_totAmount);
    put(1, 2, u"적립잔액"_s, m_bonusPoint);
    put(1, 3, u"그룹"_s, m_groupName);
    put(2, 0, u"등록일"_s, m_regDate);
    put(2, 1, u"최종구매"_s, m_lastOrder);
    put(2, 2, u"구매횟수"_s, m_ordCnt);
    put(2, 3, u"금년생일"_s, m_yBirthday);
    // The address field spans columns 1 to 3, covering the place of pair 1, so the second address
    // line goes on at pair 2 (columns 4 and 5) with an empty caption. The memo's span of 7 reaches
    // column 7, the end of pair 3.
    put(3, 0, u"주소"_s, m_homeJuso1, 3);
    put(3, 2, QString(), m_homeJuso2);
    put(3, 3, u"금년기념"_s, m_yMarryDay);
    put(4, 0, u"메모"_s, m_memo, 7);

    m_photo = new QLabel(this);
    m_photo->setObjectName(u"imgPhoto"_s);
    m_photo->setFixedSize(kMemberPhotoWidth / 2, kMemberPhotoHeight / 2);
    m_photo->setFrameShape(QFrame::StyledPanel);
    // The label has a fixed size of half the capture size, so the picture is scaled to fit it.
    m_photo->setScaledContents(true);
    m_photo->setToolTip(u"사진 입력 : 더블클릭 하세요."_s);
    m_photo->installEventFilter(this);

    btnEdit = plainButton(u"수정"_s, u"btnEdit"_s, this);
    btnEdit->setToolTip(u"단축키 : F4"_s);
    btnDormancy = plainButton(u"휴면"_s, u"btnDormancy"_s, this);
    btnSms = plainButton(u"SMS"_s, u"btnSms"_s, this);
    btnSms->setToolTip(u"문자발송하기"_s);
    btnProgram = plainButton(u"등록"_s, u"btnProgram"_s, this);
    btnGoods = plainButton(u"판매"_s, u"btnGoods"_s, this);
    btnPayment = plainButton(u"입금"_s, u"btnPayment"_s, this);
    btnLocker = plainButton(u"사물함"_s, u"btnLocker"_s, this);
    btnVisit = plainButton(u"방문"_s, u"btnVisit"_s, this);
    btnRefresh = plainButton(u"새로고침"_s, u"btnRefresh"_s, this);
    btnClose = plainButton(u"닫기"_s, u"btnClose"_s, this);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnEdit, btnDormancy, btnSms})
        buttons->addWidget(b);
    buttons->addSpacing(16);
    for (QPushButton *b : {btnProgram, btnGoods, btnPayment, btnLocker, btnVisit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnClose);

    auto *fields = new QVBoxLayout;
    fields->addLayout(grid);
    fields->addLayout(buttons);

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(fields, 1);
    top->addWidget(m_photo, 0, Qt::AlignTop);
}

QLineEdit *MemberHeaderPanel::field(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Click focus keeps the fields out of the Tab order but still lets the operator select and
    // copy a text.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

void MemberHeaderPanel::showMember(const MemberRecord &m, const QString &group)
{
    m_custName->setText(m.custName);
    m_hp->setText(m.hp);
    m_homeTel->setText(m.homeTel);
    m_memo->setText(m.memo1);
    m_misuPay->setText(m.misuPay.display());
    m_regDate->setText(dateText(m.regDate));
    m_lastOrder->setText(dateText(m.lastOrder));
    // The count goes through Money to be written in the same format as the amounts beside it.
    m_ordCnt->setText(Money::fromUnits(m.ordCnt).display());
    m_totAmount->setText(m.totAmount.display());
    m_bonusPoint->setText(m.bonusPoint.display());
    m_homeJuso1->setText(m.homeJuso1);
    m_homeJuso2->setText(m.homeJuso2);
    m_yBirthday->setText(dateText(m.yBirthday));
    m_yMarryDay->setText(dateText(m.yMarryDay));
    m_cardNo->setText(m.cardNo);
    m_groupName->setText(group);
}

void MemberHeaderPanel::showPhoto(const QImage &photo)
{
    if (photo.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(QPixmap::fromImage(photo));
}

QString MemberHeaderPanel::custName() const
{
    // This is the text last shown, so it is empty until showMember() has run.
    return m_custName->text();
}

QString MemberHeaderPanel::hp() const
{
    return m_hp->text();
}

bool MemberHeaderPanel::eventFilter(QObject *watched, QEvent *event)
{
    // QLabel has no double click signal, so the event is caught here. Returning true stops it from
    // reaching the label; other events take the default path.
    if (watched == m_photo && event->type() == QEvent::MouseButtonDblClick) {
        emit photoDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
