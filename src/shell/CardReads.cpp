#include "shell/CardReads.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CardReads::CardReads(const Clock &clock, int repeatSeconds, Actions actions)
    : m_clock(clock), m_repeatMs(qint64(std::max(repeatSeconds, 0)) * 1000), m_actions(std::move(actions))
{
}

void CardReads::read(const QString &cardNo, int memberId)
{
    const QDateTime now = m_clock.now();
    if (memberId != 0) {
        // Reads older than the repeat window say nothing any more.
        for (auto it = m_lastRead.begin(); it != m_lastRead.end();) {
            if (it.value().msecsTo(now) > m_repeatMs)
                it = m_lastRead.erase(it);
            else
                ++it;
        }
        const auto last = m_lastRead.constFind(memberId);
        if (last != m_lastRead.cend() && m_actions.raiseVisit && m_actions.raiseVisit(memberId)) {
            m_lastRead.insert(memberId, now);
            log(u"같은 카드 다시 읽음 : "_s + cardNo + u" (열린 방문 화면을 앞으로)"_s);
            return;
        }
        m_lastRead.insert(memberId, now);
        if (m_actions.openVisit)
            m_actions.openVisit(memberId);
        return;
    }

    m_waiting.push_back(cardNo);
    if (m_asking) {
        log(u"미등록 카드 대기 : "_s + cardNo + u" (앞의 질문 다음에 묻습니다)"_s);
        return;
    }
    m_asking = true;
    struct AskingEnds
    {
        bool &asking;
        ~AskingEnds() { asking = false; }
    } askingEnds{m_asking};
    while (!m_waiting.empty()) {
        const QString next = m_waiting.front();
        m_waiting.pop_front();
        if (m_actions.askNewMember)
            m_actions.askNewMember(next);
    }
}

void CardReads::log(const QString &line) const
{
    if (m_actions.log)
        m_actions.log(line);
}
