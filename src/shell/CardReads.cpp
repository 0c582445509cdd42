#include "shell/CardReads.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CardReads::CardReads(const Clock &clock, int repeatSeconds, Actions actions)
    : m_clock(clock), m_repeatMs(qint64(std::max(repeatSeconds, 0)) * 1000), m_actions(std::move(actions))
{
}

bool CardReads::readJustBefore(QHash<QString, QDateTime> &last, const QString &key, const QDateTime &now) const
{
    // Reads older than the repeat window say nothing any more.
    for (auto it = last.begin(); it != last.end();) {
        if (it.value().msecsTo(now) > m_repeatMs)
            it = last.erase(it);
        else
            ++it;
    }
    const bool recent = m_repeatMs > 0 && last.contains(key);
    last.insert(key, now);
    return recent;
}

void CardReads::read(const QString &cardNo, int memberId)
{
    if (cardNo.isEmpty()) {
        // A frame with nothing in it (a reader sending CR twice): no card to ask about.
        log(u"빈 카드번호 : 읽지 않음"_s);
        return;
    }
    const QDateTime now = m_clock.now();
    if (memberId != 0) {
        const bool repeat = readJustBefore(m_lastRead, QString::number(memberId), now);
        if (repeat && m_actions.raiseVisit && m_actions.raiseVisit(memberId)) {
            log(u"같은 카드 다시 읽음 : "_s + cardNo + u" (열린 방문 화면을 앞으로)"_s);
            return;
        }
        if (m_actions.openVisit)
            m_actions.openVisit(memberId);
        return;
    }

    // A card nobody holds, left at the reader: asked about once, not once per read.
    const bool repeat = readJustBefore(m_lastUnknown, cardNo, now);
    if (cardNo == m_asked || std::find(m_waiting.begin(), m_waiting.end(), cardNo) != m_waiting.end()
        || (repeat && !m_asking)) {
        log(u"같은 카드 다시 읽음 : "_s + cardNo + u" (미등록 카드, 다시 묻지 않음)"_s);
        return;
    }
    m_waiting.push_back(cardNo);
    if (m_asking) {
        log(u"미등록 카드 대기 : "_s + cardNo + u" (앞의 질문 다음에 묻습니다)"_s);
        return;
    }
    m_asking = true;
    try {
        while (!m_waiting.empty()) {
            m_asked = m_waiting.front();
            m_waiting.pop_front();
            if (m_actions.askNewMember)
                m_actions.askNewMember(m_asked);
            // Reads of it while the question was open count from its end.
            m_lastUnknown.insert(m_asked, m_clock.now());
        }
    } catch (...) {
        for (const QString &card : m_waiting)
            log(u"미등록 카드 묻지 못함 : "_s + card);
        m_waiting.clear();
        m_asked.clear();
        m_asking = false;
        throw;
    }
    m_asked.clear();
    m_asking = false;
}

void CardReads::log(const QString &line) const
{
    if (m_actions.log)
        m_actions.log(line);
}
