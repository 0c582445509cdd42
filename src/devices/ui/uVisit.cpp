/*
 * Shows the check-in of one member and records the entry. ReadData fills the photo, name, lockers
 * and program rows through one shared VisitReading, then plays a sound and, with automatic entry
 * on, starts a countdown. The countdown or the entry button leads to btnOkClick, which collects
 * the ticked rows, hands them to VisitStore::recordEntry and closes the screen when that succeeds.
 * The enabled state of the button follows the ticks and also decides the sound and whether the
 * countdown records anything. The window position and the automatic entry box are read from the
 * settings file at the start and written back on closing.
 */
#include "devices/ui/uVisit.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "devices/VisitStore.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSoundEffect>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"VISITFORM"_s;

// Plays a file once and frees the player afterwards; the player outlives the
// screen so that a sound started just before the screen closes still plays.
void playWithoutWaiting(const QString &file)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    auto *effect = new QSoundEffect(qApp);
    // Both connections are made before setSource starts the loading, so that no change of status
    // is missed. Playing has to wait for Ready; a file that can't be loaded frees the player at
    // once.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
        else if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // The signal comes at the start of playing as well as at the end; only the end may free
        // the player.
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    // A backstop for a player that never gets to Ready or Error. With the effect as context, the
    // timer is dropped if the effect is gone earlier. A sound still playing after 60 seconds would
    // be cut off.
    QTimer::singleShot(60000, effect, &QObject::deleteLater);
    effect->setSource(QUrl::fromLocalFile(file));
}

// The grid's fields in the order of TFrmVisit::Column.
const QStringList kFields = {u"TICK"_s, u"PROGRAMNAME"_s,   u"PGSTARTDATE"_s, u"PGENDDATE"_s,
                             u"USES"_s, u"PROGSALESIDNO"_s, u"PGSPROGCODE"_s, u"LASTUSE"_s};

GridColumn gridColumn(TFrmVisit::Column column, const QString &caption, GridColumn::Kind kind, int width = 100)
{
    GridColumn c;
    c.field = kFields.at(column);
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    // The columns from ColSalesId on are hidden: they carry the sale id, the program code and the
    // last-use flag from programRow to btnOkClick.
    c.visible = column < TFrmVisit::ColSalesId;
    return c;
}

// The first column holds a box for a usable program and "보류" or "불가" otherwise.
QList<GridColumn> gridColumns()
{
    using Kind = GridColumn::Kind;
    return {gridColumn(TFrmVisit::ColTick, u"선택"_s, Kind::Check, 50),
            gridColumn(TFrmVisit::ColName, u"프로그램명"_s, Kind::Text),
            gridColumn(TFrmVisit::ColStart, u"시작일"_s, Kind::Date),
            gridColumn(TFrmVisit::ColEnd, u"종료일"_s, Kind::Date),
            gridColumn(TFrmVisit::ColUses, u"이용횟수"_s, Kind::Text),
            gridColumn(TFrmVisit::ColSalesId, QString(), Kind::Integer),
            gridColumn(TFrmVisit::ColProgCode, QString(), Kind::Integer),
            gridColumn(TFrmVisit::ColLastUse, QString(), Kind::Integer)};
}

} // namespace

// The window has no parent and no frame. It is therefore moved by the mouse handlers below, and
// the main window is kept only as the target of the message posted in the destructor.
TFrmVisit::TFrmVisit(TDm &dm, QObject *mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_dm(dm), m_mainWindow(mainWindow),
      m_playSound(playWithoutWaiting)
{
    setWindowTitle(u"방문체크"_s);
    setObjectName(u"TFrmVisit"_s);
    resize(640, 420);
    setAutoFillBackground(true);

    const ConfSettings conf = ConfSettings::read(m_dm.paths().confFile());
    isSoundPlay = conf.soundPlay;
    ViewTime = conf.soundSeconds;
    fLeft = conf.visitLeft;
    ftop = conf.visitTop;

    imgLogo = new QLabel(u"방문체크"_s, this);
    imgLogo->setObjectName(u"imgLogo"_s);
    QFont logoFont = imgLogo->font();
    logoFont.setBold(true);
    logoFont.setPointSize(logoFont.pointSize() + 6);
    imgLogo->setFont(logoFont);
    // A QLabel has no signals for presses or double clicks, so the logo (drag handle) and the name
    // (member details) are served by eventFilter.
    imgLogo->installEventFilter(this);

    imgPhoto = new QLabel(this);
    imgPhoto->setObjectName(u"imgPhoto"_s);
    imgPhoto->setFixedSize(120, 150);
    imgPhoto->setFrameShape(QFrame::Box);
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setScaledContents(true);

    lblName = new QLabel(this);
    lblName->setObjectName(u"lblName"_s);
    lblName->setToolTip(u"고객정보 자세히 보기"_s);
    QFont nameFont = lblName->font();
    nameFont.setBold(true);
    nameFont.setPointSize(nameFont.pointSize() + 4);
    lblName->setFont(nameFont);
    lblName->installEventFilter(this);

    lblLocker = new QLabel(this);
    lblLocker->setObjectName(u"lblLocker"_s);
    lblLocker->setWordWrap(true);

    AdvGrid = new DataGrid(this);
    AdvGrid->setObjectName(u"AdvGrid"_s);
    AdvGrid->setColumns(gridColumns());
    AdvGrid->view()->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    // Keeps the button in step with the ticks: it is enabled exactly while at least one row is
    // ticked.
    connect(AdvGrid, &DataGrid::checkToggled, this, &TFrmVisit::updateEntryButton);

    chkAutoEntry = new QCheckBox(u"자동 입장"_s, this);
    chkAutoEntry->setObjectName(u"chkAutoEntry"_s);
    chkAutoEntry->setChecked(conf.visitAutoEntry);

    btnOk = new QPushButton(u"입장"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setEnabled(false);
    connect(btnOk, &QPushButton::clicked, this, &TFrmVisit::btnOkClick);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);

    tmrEntry = new QTimer(this);
    tmrEntry->setObjectName(u"tmrEntry"_s);
    // The timer only polls twice a second; tmrEntryTimer compares the time passed with ViewTime.
    tmrEntry->setInterval(500);
    connect(tmrEntry, &QTimer::timeout, this, &TFrmVisit::tmrEntryTimer);

    auto *head = new QVBoxLayout;
    head->addWidget(imgLogo);
    head->addWidget(lblName);
    head->addWidget(lblLocker);
    head->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(imgPhoto);
    top->addLayout(head, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAutoEntry);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(AdvGrid, 1);
    all->addLayout(buttons);
}

TFrmVisit::~TFrmVisit()
{
    postMainMessage(m_mainWindow.data(), MainMessageEvent::FocusSearch);
}

void TFrmVisit::ReadData(int CustId)
{
    // The member's reads in one read-only transaction: at the entrance of a
    // centre on a server, each transaction of its own would cost two round
    // trips more.
    std::optional<VisitReading> reading;
    try {
        reading.emplace(m_dm.Database());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
        return;
    }
    // Each of these steps catches its own database error, so one failed read shows a message and
    // the others still fill their part. The last three use fcustid, which must be set before them.
    readPhoto(*reading, CustId);
    fcustid = CustId;
    readMember(*reading);
    readLockers(*reading);
    readPrograms(*reading);
    // Ends the transaction before the sound and the countdown, so that it isn't held while the
    // screen waits. The sound comes after the reads because it depends on the lockers and on the
    // entry button.
    reading.reset();
    if (isSoundPlay)
        playSound();
    if (chkAutoEntry->isChecked()) {
        // Taken after the reads, so slow reads or an open error message don't shorten the time the
        // operator has to look at the screen.
        m_filledAt = m_dm.clock().now();
        tmrEntry->start();
    }
}

void TFrmVisit::readPhoto(VisitReading &reading, int custId)
{
    try {
        const std::optional<QByteArray> image = reading.photo(custId);
        QPixmap picture;
        // Without a row or with an empty image the pixmap stays null, and setting it clears the
        // photo of whoever was shown before.
        if (image && !image->isEmpty())
            picture.loadFromData(*image);
        imgPhoto->setPixmap(picture);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
    }
}

void TFrmVisit::readMember(VisitReading &reading)
{
    try {
        if (const std::optional<QString> name = reading.memberName(fcustid))
            lblName->setText(*name + u" 님 환영합니다."_s);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
    }
}

void TFrmVisit::readLockers(VisitReading &reading)
{
    try {
        const QList<VisitLocker> lockers = reading.lockers(fcustid);
        const QDate today = m_dm.clock().today();
        QString line;
        for (const VisitLocker &l : lockers) {
            if (!line.isEmpty())
                line += u" , "_s;
            line += l.lockerName + u" : "_s + QString::number(l.number);
            // The end date itself still counts as valid: with an end of 9 May the locker is
            // expired on 10 May, but not on 9 May. A locker without an end date doesn't expire
            // here.
            if (l.endDate.isValid() && l.endDate < today)
                m_lockerExpired = true;
        }
        lblLocker->setText(line);
        if (m_lockerExpired) {
            // One expired locker turns the whole line red, as all lockers share one label.
            QPalette red = lblLocker->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            lblLocker->setPalette(red);
        }
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
    }
}

void TFrmVisit::readPrograms(VisitReading &reading)
{
    QList<VisitProgram> programs;
    try {
        programs = reading.validPrograms(fcustid, m_dm.clock().today());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
    }
    // After a failed read the list is empty, so the grid falls back to the single empty row, just
    // as for a member without programs.
    QList<QVariantList> rows;
    for (const VisitProgram &program : std::as_const(programs))
        rows << programRow(reading, program);
    // Without a program the grid shows one empty row.
    if (rows.isEmpty())
        rows << QVariantList(ColCount);
    AdvGrid->setRows(rows);
    // Called directly so that the button matches the new rows before playSound reads its state.
    updateEntryButton();
}

QVariantList TFrmVisit::programRow(VisitReading &reading, const VisitProgram &program)
{
    // One reading of the clock serves both the verdict and the count window, so the two can't fall
    // on different days around midnight.
    const QDateTime now = m_dm.clock().now();
    const VisitVerdict verdict = decideBeforeCount(program, now);
    VisitRow decided;
    // Only this verdict needs a query for the uses; for the others the row follows from the
    // program alone, which saves a round trip per program.
    if (verdict == VisitVerdict::NeedsCount) {
        int used = 0;
        try {
            const auto [from, to] = countWindow(program, now.date());
            used = reading.usesBetween(fcustid, program.salesId, from, to);
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"오류 알림"_s);
        }
        decided = rowWithCount(program, used);
    } else {
        decided = rowForVerdict(verdict, program);
    }

    QVariantList row(ColCount);
    // The cell holds either true, for a ticked box, or the mark text of a program that isn't
    // ticked.
    row[ColTick] = decided.ticked ? QVariant(true) : QVariant(decided.mark);
    row[ColName] = program.programName;
    row[ColStart] = program.startDate;
    row[ColEnd] = program.endDate;
    row[ColUses] = decided.uses;
    row[ColSalesId] = program.salesId;
    row[ColProgCode] = program.progCode;
    row[ColLastUse] = decided.lastUse ? 1 : 0;
    return row;
}

bool TFrmVisit::anyTicked() const
{
    for (int r = 0; r < AdvGrid->rowCount(); ++r) {
        if (AdvGrid->isChecked(r, kFields.at(ColTick)))
            return true;
    }
    return false;
}

void TFrmVisit::updateEntryButton()
{
    btnOk->setEnabled(anyTicked());
}

void TFrmVisit::playSound()
{
    QString file;
    // The order sets the priority: a member with an expired locker hears locker.wav even when a
    // program is ready for entry.
    if (m_lockerExpired)
        file = u"sound/locker.wav"_s;
    else if (!btnOk->isEnabled())
        file = u"sound/none.wav"_s;
    else
        file = u"sound/ok.wav"_s;
    const QString path = m_dm.paths().file(file);
    if (QFileInfo::exists(path) && m_playSound)
        m_playSound(path);
}

void TFrmVisit::tmrEntryTimer()
{
    // secsTo drops fractions: with a ViewTime of 3, a tick at 2.5 seconds counts as 2 and waits,
    // and the first tick at 3 seconds or later enters. A ViewTime of 0 enters at the first tick,
    // about half a second after the fill.
    if (m_filledAt.secsTo(m_dm.clock().now()) >= ViewTime)
        btnOkClick();
}

void TFrmVisit::btnOkClick()
{
    // The entry runs once: after a failed entry the screen waits for the operator.
    tmrEntry->stop();
    // A disabled button can't be clicked, so this is the countdown's way out: with nothing ticked
    // the screen closes and no entry is recorded.
    if (!btnOk->isEnabled()) {
        close();
        return;
    }
    const QString tick = kFields.at(ColTick);
    // The ticked rows must be collected before the loop below clears the ticks, since nothing else
    // remembers which were chosen.
    QList<VisitEntryRow> rows;
    for (int r = 0; r < AdvGrid->rowCount(); ++r) {
        if (!AdvGrid->isChecked(r, tick))
            continue;
        VisitEntryRow row;
        row.salesId = AdvGrid->value(r, kFields.at(ColSalesId)).toInt();
        row.progCode = AdvGrid->value(r, kFields.at(ColProgCode)).toInt();
        row.lastUse = AdvGrid->value(r, kFields.at(ColLastUse)).toInt() == 1;
        rows << row;
    }
    // The rows taken show unticked, which also turns the entry button off.
    // Sorted by the tick column, an unticked row moves: look from the top again.
    for (int r = 0; r < AdvGrid->rowCount(); ++r) {
        if (AdvGrid->isChecked(r, tick)) {
            AdvGrid->setChecked(r, tick, false);
            // The loop's increment makes this row 0 again. Every restart follows the removal of
            // one tick, so with two ticked rows there are two restarts and then one full pass that
            // ends the loop.
            r = -1;
        }
    }
    try {
        // A named object, so it lives until recordEntry has returned or thrown; an unnamed
        // temporary would be gone before the write began.
        const SavingDocument saving(QString(), u"방문체크 (고객번호 %1)"_s.arg(fcustid));
        VisitStore(m_dm.Database()).recordEntry(fcustid, rows, m_dm.clock().now());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        // The screen stays open with its ticks cleared and the countdown stopped, so another try
        // needs a new tick from the operator.
        return;
    }
    close();
}

void TFrmVisit::saveSettings() const
{
    const QString file = m_dm.paths().confFile();
    // The file is read again just before writing, so the three keys are set on its present
    // contents and not on those from when the screen was made.
    IniFile conf = IniFile::fromFile(file);
    conf.writeInteger(kSection, u"TOP"_s, y());
    conf.writeInteger(kSection, u"LEFT"_s, x());
    conf.writeBool(kSection, u"CLOSE"_s, chkAutoEntry->isChecked());
    conf.save(file);
}

void TFrmVisit::showEvent(QShowEvent *e)
{
    move(fLeft, ftop);
    QWidget::showEvent(e);
}

void TFrmVisit::closeEvent(QCloseEvent *e)
{
    // Without this a countdown still running could record an entry after the operator has
    // cancelled.
    tmrEntry->stop();
    saveSettings();
    QWidget::closeEvent(e);
}

void TFrmVisit::mousePressEvent(QMouseEvent *e)
{
    // Remembers where in the window it was grabbed: a press at (500, 300) with the window at (400,
    // 250) gives (100, 50), and a move to (520, 310) then puts the window at (420, 260).
    if (e->button() == Qt::LeftButton)
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(e);
}

void TFrmVisit::mouseMoveEvent(QMouseEvent *e)
{
    // For a move event Qt reports the held buttons in buttons(); button() is NoButton there.
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(e);
}

bool TFrmVisit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lblName && e->type() == QEvent::MouseButtonDblClick) {
        if (m_viewCustomer && fcustid != 0)
            m_viewCustomer(fcustid);
        return true;
    }
    // The label's events can go straight to the window's handlers because these work with global
    // positions. Returning true keeps the label from handling the same event again.
    if (watched == imgLogo && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (e->type() == QEvent::MouseButtonPress)
            mousePressEvent(m);
        else
            mouseMoveEvent(m);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
