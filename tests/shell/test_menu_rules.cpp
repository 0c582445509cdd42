// Level rules of the menus and what Enter in the search box does.

#include "shell/CallList.h"
#include "shell/MenuRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// A lower number is the higher rank: an entry is enabled for operators whose level number is no
// greater than its own. Entry 2 is enabled for operator 1, but entry 1 is not for operator 2. With
// unlocked false, entry 1 is disabled even for operator 1, while entry level 0 is enabled for
// operator 3.
TEST(MenuRules, EntriesFollowTheOperatorLevel)
{
    // entry level, operator level, unlocked -> enabled
    const struct
    {
        int entry, op;
        bool unlocked, enabled;
    } cases[] = {
        {1, 1, true, true}, {2, 1, true, true}, {1, 2, true, false}, {2, 2, true, true},
        {2, 3, true, false}, {1, 1, false, false}, {0, 3, false, true}, {0, 2, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isMenuEntryEnabled(c.entry, c.op, c.unlocked), c.enabled) << c.entry << ' ' << c.op << ' ' << c.unlocked;

    using V = SideMenuEntry::Visible;
    EXPECT_TRUE(isSideEntryVisible(V::Always, 3, false));
    // Level 1 does not help while the last argument is false; a LoggedIn entry asks for that flag,
    // and level 2 then suffices.
    EXPECT_FALSE(isSideEntryVisible(V::LoggedIn, 1, false));
    EXPECT_TRUE(isSideEntryVisible(V::LoggedIn, 2, true));
    EXPECT_TRUE(isSideEntryVisible(V::Level2, 2, true));
    EXPECT_FALSE(isSideEntryVisible(V::Level2, 3, true));
    EXPECT_FALSE(isSideEntryVisible(V::Level1, 2, true));
    EXPECT_TRUE(isSideEntryVisible(V::Level1, 1, true));
}

TEST(MenuRules, BackupIsForLevelOneInBothMenus)
{
    // Begin and end come from separate calls, so each accessor has to return the same list every
    // time; a copy per call would make the iterators unrelated.
    const auto mainEntry = std::find_if(mainMenuEntries().cbegin(), mainMenuEntries().cend(),
                                        [](const MainMenuEntry &e) { return e.action == MenuAction::Backup; });
    const auto sideEntry = std::find_if(sideMenuEntries().cbegin(), sideMenuEntries().cend(),
                                        [](const SideMenuEntry &e) { return e.action == MenuAction::Backup; });
    // These are ASSERTs because the loop below dereferences both iterators, which must not be
    // end().
    ASSERT_NE(mainEntry, mainMenuEntries().cend());
    ASSERT_NE(sideEntry, sideMenuEntries().cend());
    for (int level : {1, 2, 3}) {
        EXPECT_EQ(isMenuEntryEnabled(mainEntry->level, level, true), level == 1) << level;
        EXPECT_EQ(isSideEntryVisible(sideEntry->visible, level, true), level == 1) << level;
    }
}

TEST(MenuRules, SearchBoxEnter)
{
    using K = SearchBoxAction::Kind;
    const struct
    {
        QString text, model;
        K kind;
        QString result;
    } cases[] = {
        {u""_s, u"KBTYPE"_s, K::Nothing, u""_s},
        {u"5678"_s, u"KBTYPE"_s, K::FindByPhone, u"5678"_s},   // four characters never look up a card
        {u"5678"_s, u"MS"_s, K::FindByPhone, u"5678"_s},
        {u";9000123?"_s, u"KBTYPE"_s, K::LookUpCard, u"9000123"_s}, // LEFT 2, LENGTH 7
        {u";9000123?"_s, u"MS"_s, K::Nothing, u""_s},             // a serial reader: typed cards do nothing
        {u"90001"_s, u"NONE"_s, K::Nothing, u""_s},
        {u";90"_s, u"KBTYPE"_s, K::LookUpCard, u"90"_s},
    };
    for (const auto &c : cases) {
        // The card number starts at character 2, counted from 1, and runs for up to 7: ";9000123?"
        // gives "9000123", and the shorter ";90" gives the "90" that is there.
        const SearchBoxAction a = searchBoxAction(c.text, c.model, 2, 7);
        EXPECT_EQ(a.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(a.text, c.result) << c.text.toStdString();
    }
}

TEST(MenuRules, EveryEntryHasItsCaption)
{
    // With "오늘의 현황" in both menus, "자료 복원" and "회원 가져오기" in the main menu.
    EXPECT_EQ(mainMenuEntries().size(), 44);
    EXPECT_EQ(sideMenuEntries().size(), 17);
    EXPECT_EQ(sideMenuEntries()[1].caption, u"종    료"_s);
}

TEST(CallList, NewestHundredFirst)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    // The index is padded to three digits, so call 5 is 0212345005 and call 104, at 10:44, is
    // 0212345104. Of 105 calls the oldest five, 0 to 4, must drop out.
    for (int i = 0; i < 105; ++i)
        CallList(db).add(start.addSecs(60 * i), u"0212345%1"_s.arg(i, 3, 10, QChar(u'0')));
    const QList<CallRecord> calls = CallList(db).recent();
    ASSERT_EQ(calls.size(), 100);
    EXPECT_EQ(calls.front().tel, u"0212345104"_s);
    EXPECT_EQ(calls.front().time, start.addSecs(60 * 104));
    EXPECT_EQ(calls.back().tel, u"0212345005"_s);
}
