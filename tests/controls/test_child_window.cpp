// The child-window base: the frame it shows in, its close, and the placement
// kept in pomispt.ini, inside a child-window area and standing alone.

#include "controls/ui/ChildWindow.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"FrmProbe"_s;

// A child window that counts its stores and may refuse to close, as a screen
// with unsaved input does.
class Probe : public ChildWindow
{
public:
    Probe(const QString &ini, FirstPlace first = FirstPlace::AsKept)
    {
        keepPlacement(ini, kSection, first);
    }
    int saves = 0;
    int firstShows = 0;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse) {
            event->ignore();
            return;
        }
        ChildWindow::closeEvent(event);
    }
    void savePlacement(QWidget *frame) override
    {
        ++saves;
        ChildWindow::savePlacement(frame);
    }
    void firstShown() override { ++firstShows; }
};

} // namespace

class ChildWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath(u"pomispt.ini"_s);
        QFile::remove(m_ini);
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1000, 700);
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    }
    void cleanup() { m_area.reset(); }

    void restoresOnTheFirstShowAndStoresOnceOnClose();
    void closedBeforeItShowedKeepsTheStoredPlacement();
    void refusedCloseStoresNothing();
    void firstPlaceWithoutAStoredPlacement_data();
    void firstPlaceWithoutAStoredPlacement();
    void standingAloneItIsItsOwnFrame();

private:
    void store(const QRect &rect)
    {
        IniFile ini = IniFile::fromFile(m_ini);
        WindowPlacement{rect, false}.write(ini, kSection);
        QVERIFY(ini.save(m_ini));
    }
    std::optional<WindowPlacement> stored() const { return WindowPlacement::read(IniFile::fromFile(m_ini), kSection); }
    QMdiSubWindow *add(Probe *probe)
    {
        QMdiSubWindow *sub = m_area->addSubWindow(probe);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        return sub;
    }

    QTemporaryDir m_dir;
    QString m_ini;
    std::unique_ptr<QMdiArea> m_area;
};

void ChildWindowTest::restoresOnTheFirstShowAndStoresOnceOnClose()
{
    store(QRect(40, 30, 500, 400));
    auto *probe = new Probe(m_ini);
    QMdiSubWindow *sub = add(probe);
    QCOMPARE(probe->frameWidget(), sub);
    sub->show();
    QCOMPARE(sub->geometry(), QRect(40, 30, 500, 400));
    QCOMPARE(probe->firstShows, 1);

    // Shown again: where the operator left it, not where it was kept.
    sub->setGeometry(10, 20, 600, 450);
    sub->hide();
    sub->show();
    QCOMPARE(sub->geometry(), QRect(10, 20, 600, 450));
    QCOMPARE(probe->firstShows, 1);

    // The frame closes its widget again: stored once, the frame gone.
    QPointer<QMdiSubWindow> frame(sub);
    const QPointer<Probe> alive(probe);
    probe->closeWindow();
    QCOMPARE(probe->saves, 1);
    QTRY_VERIFY(frame.isNull());
    QVERIFY(alive.isNull());
    QCOMPARE(stored()->rect, QRect(10, 20, 600, 450));
}

// A window made and closed without ever showing (a report that did not open)
// left its default rectangle in place of the one kept.
void ChildWindowTest::closedBeforeItShowedKeepsTheStoredPlacement()
{
    store(QRect(40, 30, 500, 400));
    Probe alone(m_ini);
    alone.close();
    auto *probe = new Probe(m_ini);
    QMdiSubWindow *sub = add(probe);
    sub->close();
    QCOMPARE(alone.saves + probe->saves, 0);
    QCOMPARE(stored()->rect, QRect(40, 30, 500, 400));
}

void ChildWindowTest::refusedCloseStoresNothing()
{
    auto *probe = new Probe(m_ini);
    QMdiSubWindow *sub = add(probe);
    sub->show();
    sub->setGeometry(15, 25, 520, 380);
    probe->refuse = true;
    probe->closeWindow();
    QVERIFY(sub->isVisible());
    QCOMPARE(probe->saves, 0);
    QVERIFY(!stored());

    probe->refuse = false;
    probe->closeWindow();
    QCOMPARE(probe->saves, 1);
    QCOMPARE(stored()->rect, QRect(15, 25, 520, 380));
}

void ChildWindowTest::firstPlaceWithoutAStoredPlacement_data()
{
    QTest::addColumn<bool>("topLeft");
    QTest::newRow("as the area puts it") << false;
    QTest::newRow("at the top left") << true;
}

void ChildWindowTest::firstPlaceWithoutAStoredPlacement()
{
    QFETCH(bool, topLeft);
    // A window already in the area pushes the area's next place away from the corner.
    add(new Probe(m_ini))->show();
    auto *probe = new Probe(m_ini, topLeft ? ChildWindow::FirstPlace::TopLeftThenKept : ChildWindow::FirstPlace::AsKept);
    QMdiSubWindow *sub = add(probe);
    sub->show();
    QCOMPARE(sub->pos() == QPoint(0, 0), topLeft);
}

void ChildWindowTest::standingAloneItIsItsOwnFrame()
{
    store(QRect(40, 30, 500, 400));
    auto *probe = new Probe(m_ini);
    probe->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<Probe> alive(probe);
    QCOMPARE(probe->frameWidget(), probe);
    probe->show();
    QVERIFY(QTest::qWaitForWindowExposed(probe));
    QCOMPARE(probe->size(), QSize(500, 400));
    probe->closeWindow();
    QTRY_VERIFY(alive.isNull());
}

QTEST_MAIN(ChildWindowTest)
#include "test_child_window.moc"
