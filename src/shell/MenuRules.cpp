/*
 * Holds the two menus as constant tables and decides, without state of its own, which entries an
 * operator may use and what the search box does. A table row ties a caption to a MenuAction and to
 * a right; the main menu's level goes to isMenuEntryEnabled, the side menu's Visible value to
 * isSideEntryVisible. Both rules also take the operator's level and whether the menus are
 * unlocked, so their results have to be asked for again when either changes.
 */
#include "shell/MenuRules.h"

using namespace Qt::StringLiterals;

const QList<MainMenuEntry> &mainMenuEntries()
{
    using A = MenuAction;
    // A row of level 2 is open to operators of level 1 and 2, a row of level 1 to level 1 only.
    // Captions repeat between menus ("보고서" stands in three), so an entry is identified by its
    // action, not by its caption.
    static const QList<MainMenuEntry> entries{
        {u"프로그램"_s, u"오늘의 현황"_s, 1, A::DayBoard},
        {u"프로그램"_s, u"금전출납부"_s, 1, A::CashBook},
        {u"프로그램"_s, u"일정관리"_s, 2, A::Schedule},
        {u"프로그램"_s, u"매출보고서"_s, 1, A::SalesReport},
        {u"프로그램"_s, u"로그 오프"_s, 0, A::Relogin},
        {u"프로그램"_s, u"종료"_s, 0, A::CloseMain},
        {u"회원관리"_s, u"그룹관리"_s, 1, A::MemberGroups},
        {u"회원관리"_s, u"신규 회원 등록"_s, 2, A::NewMember},
        {u"회원관리"_s, u"회원 찾기"_s, 2, A::FindMember},
        {u"회원관리"_s, u"회원 목록"_s, 1, A::MemberList},
        {u"회원관리"_s, u"휴면 회원 목록"_s, 1, A::DormantMembers},
        {u"사물함관리"_s, u"코드 관리"_s, 1, A::LockerCodes},
        {u"사물함관리"_s, u"사물함 관리"_s, 2, A::LockerRoom},
        {u"사물함관리"_s, u"보고서"_s, 1, A::LockerReport},
        {u"프로그램관리"_s, u"코드 관리"_s, 1, A::ProgramCodes},
        {u"프로그램관리"_s, u"보고서"_s, 1, A::ProgramReport},
        {u"상품관리"_s, u"상품 코드 관리"_s, 1, A::GoodsCodes},
        {u"상품관리"_s, u"매입거래처  추가"_s, 1, A::NewSupplier},
        {u"상품관리"_s, u"상품 매입"_s, 1, A::Purchase},
        {u"상품관리"_s, u"상품 재고 확인"_s, 1, A::StockView},
        {u"상품관리"_s, u"상품 판매(미등록고객)"_s, 2, A::NonMemberSale},
        {u"상품관리"_s, u"보고서"_s, 1, A::GoodsReport},
        {u"근태관리"_s, u"사원관리"_s, 1, A::Employees},
        {u"근태관리"_s, u"근태 기록부"_s, 2, A::TimeSheet},
        {u"기초항목"_s, u"장비설정"_s, 1, A::DeviceSettings},
        {u"기초항목"_s, u"자주사용하는 주소"_s, 2, A::AddressBook},
        {u"기초항목"_s, u"관리자 "_s, 2, A::Operators},
        {u"기초항목"_s, u"사업자 정보"_s, 1, A::BusinessInfo},
        {u"자료관리"_s, u"자료 백업"_s, 1, A::Backup},
        {u"자료관리"_s, u"자료 복원"_s, 1, A::Restore},
        {u"자료관리"_s, u"생일/기념일 정리"_s, 1, A::AnniversaryRefresh},
        {u"자료관리"_s, u"회원 가져오기"_s, 1, A::MemberImport},
        {u"화면보기"_s, u"바둑판식 배열"_s, 0, A::TileWindows},
        {u"화면보기"_s, u"계단식 배열"_s, 0, A::CascadeWindows},
        {u"화면보기"_s, u"모두 최대화"_s, 0, A::MaximizeAll},
        {u"화면보기"_s, u"모두 최소화"_s, 0, A::MinimizeAll},
        {u"화면보기"_s, u"모두 원래 크기로"_s, 0, A::RestoreAll},
        {u"화면보기"_s, u"모두 닫기"_s, 0, A::CloseAll},
        {u"화면보기"_s, u"화면 배경 그림 변경"_s, 0, A::ChangeBackground},
        {u"도움말"_s, u"정보"_s, 0, A::About},
        {u"도움말"_s, u"매뉴얼"_s, 0, A::Manual},
        {u"도움말"_s, u"유틸리티 다운로드"_s, 0, A::DownloadUtility},
        {u"도움말"_s, u"프로그램 업데이트"_s, 0, A::ProgramUpdate},
        {u"도움말"_s, u"블러그 이동(Naver Blog)"_s, 0, A::Blog},
    };
    return entries;
}

const QList<SideMenuEntry> &sideMenuEntries()
{
    using A = MenuAction;
    using V = SideMenuEntry::Visible;
    // The rights are stated a second time here, as Visible values instead of levels. When an
    // action's level changes in the main table, its row here has to change with it, or the two
    // menus will disagree.
    static const QList<SideMenuEntry> entries{
        {u"프로그램 관리"_s, u"로그오프"_s, u"다시 로그인 합니다."_s, A::Relogin, V::LoggedIn},
        {u"프로그램 관리"_s, u"종    료"_s, u"프로그램를 종료합니다. "_s, A::CloseMain, V::Always},
        // A copy of every member's data: level 1, as the main menu's entry.
        {u"프로그램 관리"_s, u"자료 백업"_s, u"자료를 백업합니다."_s, A::Backup, V::Level1},
        {u"회원 관리"_s, u"회원 검색"_s, u"고객 조회"_s, A::FindMember, V::Level2},
        {u"회원 관리"_s, u"신규 회원 등록"_s, u"신규로 고객을 등록합니다. "_s, A::NewMember, V::Level2},
        {u"회원 관리"_s, u"회원 목록"_s, u"회원 등록 현황등 다양한 보고서를 확인합니다. "_s, A::MemberList, V::Level1},
        {u"회원 관리"_s, u"상품 판매"_s, u"미등록 회원의 매출을 등록합니다. "_s, A::NonMemberSale, V::Level2},
        {u"회원 관리"_s, u"사물함 관리"_s, u"사물함을 관리합니다."_s, A::LockerRoom, V::Level2},
        {u"주요 단축 메뉴"_s, u"오늘의 현황"_s, u"오늘의 방문, 매출과 챙길 일을 한눈에 확인합니다."_s, A::DayBoard, V::Level1},
        {u"주요 단축 메뉴"_s, u"근태관리"_s, u"직원의 근태를 관리합니다."_s, A::TimeSheet, V::Level2},
        {u"주요 단축 메뉴"_s, u"일정관리"_s, u"일정관리"_s, A::Schedule, V::Level2},
        {u"주요 단축 메뉴"_s, u"금전출납부"_s, u"금전출납부를 작성합니다."_s, A::CashBook, V::Level1},
        {u"주요 단축 메뉴"_s, u"프로그램 보고서"_s, u"프로그램 이용 현황를 확인합니다."_s, A::ProgramReport, V::Level1},
        {u"주요 단축 메뉴"_s, u"사물함 보고서"_s, u"사물함 이용 현황을 확인합니다."_s, A::LockerReport, V::Level1},
        {u"주요 단축 메뉴"_s, u"상품 보고서"_s, u"상품의 매입/매출를 확인합니다."_s, A::GoodsReport, V::Level1},
        {u"주요 단축 메뉴"_s, u"매출 보고서"_s, u"총 매출 결산 확인합니다."_s, A::SalesReport, V::Level1},
        {u"주요 단축 메뉴"_s, u"상품 재고 확인"_s, u"상품의 현재 재고를 확인합니다."_s, A::StockView, V::Level1},
    };
    return entries;
}

bool isMenuEntryEnabled(int entryLevel, int operatorLevel, bool unlocked)
{
    // This has to come first: 0 is below the operator levels 1 to 3, so the comparison below would
    // disable these entries. It also keeps logging off and closing available while the menus are
    // locked.
    if (entryLevel == 0)
        return true;
    // A smaller number means more rights. Entry level 2 with operator level 1 gives 2 >= 1,
    // enabled; entry level 1 with operator level 2 is disabled; level 3 fails for both.
    return unlocked && entryLevel >= operatorLevel;
}

bool isSideEntryVisible(SideMenuEntry::Visible visible, int operatorLevel, bool unlocked)
{
    // Without a default case, compilers can warn when a new Visible value is not handled; a value
    // outside the enum falls through to false and hides the entry.
    switch (visible) {
    case SideMenuEntry::Visible::Always:
        return true;
    case SideMenuEntry::Visible::LoggedIn:
        return unlocked;
    case SideMenuEntry::Visible::Level2:
        return unlocked && operatorLevel < 3;
    case SideMenuEntry::Visible::Level1:
        return unlocked && operatorLevel == 1;
    }
    return false;
}

SearchBoxAction searchBoxAction(const QString &text, const QString &readerModel, int left, int length)
{
    SearchBoxAction a;
    if (text.isEmpty())
        return a;
    // Tested before the reader model, so a four-character text is a telephone search with a
    // keyboard reader too. The characters are neither trimmed nor checked to be digits.
    if (text.size() == 4) {
        a.kind = SearchBoxAction::Kind::FindByPhone;
        a.text = text;
        return a;
    }
    if (readerModel != u"KBTYPE")
        return a;
    a.kind = SearchBoxAction::Kind::LookUpCard;
    // left counts from 1 and mid from 0: "1234567890" with left 3 and length 4 gives "3456". A
    // left below 1 reads from the start. A negative length would make mid return the whole rest,
    // so it is raised to 0. The result may be empty while kind is still LookUpCard.
    a.text = text.mid(std::max(left, 1) - 1, std::max(length, 0));
    return a;
}
