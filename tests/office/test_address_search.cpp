// The postal address search against a small HTTP server on 127.0.0.1 that
// the test runs itself: the request line, the service's XML answer, and every
// way an answer can fail (each a clear message without the key, nothing
// listed, no hang). Also the split of a road-name address and the favourites.

#include "office/AddressSearch.h"
#include "office/Favourites.h"
#include "store/FbError.h"
#include "store/InstallSettings.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The key already holds percent escapes. The request-line test expects it byte for byte, so
// escaping it a second time, which would turn %2B into %252B, fails there.
const QString kKey = u"Tm9uc2Vuc2VLZXk%2BZm9yK3Rlc3Rz%3D%3D"_s;
const QByteArray kPath = QByteArrayLiteral(
    "/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
    "getNewAddressListAreaCdSearchAll");

// Any successYN other than "Y" gets returnCode 30 instead of 00. The message goes in unescaped, so
// a text with < or & would break the XML and test something else than intended.
QByteArray header(const QByteArray &successYN, const QByteArray &message, int total, int pages, int page)
{
    return "<cmmMsgHeader><requestMsgId></requestMsgId><responseMsgId></responseMsgId>"
           "<responseTime>20261216:090000</responseTime><successYN>"
           + successYN + "</successYN><returnCode>" + (successYN == "Y" ? "00" : "30") + "</returnCode><errMsg>"
           + message + "</errMsg><totalCount>" + QByteArray::number(total)
           + "</totalCount><countPerPage>50</countPerPage><totalPage>" + QByteArray::number(pages)
           + "</totalPage><currentPage>" + QByteArray::number(page) + "</currentPage></cmmMsgHeader>";
}

// The element names run crosswise to their content: lnmAdres carries the road-name address and
// rnAdres the lot address. The parser test expects roadJuso from the first and bunjiJuso from the
// second, so swapping them here breaks it.
QByteArray match(const QString &zip, const QString &road, const QString &lot)
{
    return "<newAddressListAreaCdSearchAll><zipNo>" + zip.toUtf8() + "</zipNo><lnmAdres>" + road.toUtf8()
           + "</lnmAdres><rnAdres>" + lot.toUtf8() + "</rnAdres></newAddressListAreaCdSearchAll>";
}

// The closing root tag is 25 bytes long. The test of failed answers counts on that when it inserts
// or cuts near the end, so a renamed root element needs those numbers changed too.
QByteArray document(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<NewAddressListResponse>" + inner
           + "</NewAddressListResponse>";
}

// Runs one request; a fetch that does not end within 20 s is a hang.
AddressAnswer fetchOnce(AddressFetch &fetch, const AddressService &service, int page, const QString &words,
                        qint64 *elapsedMs = nullptr)
{
    AddressAnswer answer;
    bool ended = false;
    QEventLoop loop;
    // The loop is the context object, so the connection ends with it on return. Callers use one
    // fetch for several requests, and a connection that outlived this call would write to locals
    // that are gone.
    QObject::connect(&fetch, &AddressFetch::finished, &loop, [&](const AddressAnswer &a) {
        answer = a;
        ended = true;
        loop.quit();
    });
    // This only quits the loop and leaves ended false, which the check below reports as a hang.
    // With the loop as context, the timer cannot fire into a later request.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    fetch.start(service, page, words);
    // A fetch may report its end inside start(). The quit() has then run before exec() and has no
    // effect, so entering the loop would wait out the full 20 s.
    if (!ended)
        loop.exec();
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return an answer.
    EXPECT_TRUE(ended) << "the request never ended";
    return answer;
}

} // namespace

TEST(AddressSearch, FormEncodesUtf8BytesBlanksAndKeptCharacters)
{
    // Each Hangul syllable is three UTF-8 bytes and so three escapes: 서 gives %EC%84%9C. A blank
    // becomes +, which is why a typed + has to become %2B. The tilde is escaped although - . and _
    // are kept.
    const struct
    {
        QString text;
        QByteArray encoded;
    } cases[] = {
        {u"서울 강남구"_s, "%EC%84%9C%EC%9A%B8+%EA%B0%95%EB%82%A8%EA%B5%AC"},
        {u"AZaz09!$'()*-.@_"_s, "AZaz09!$'()*-.@_"},
        {u"a+b&c=d/e~f#g%h,i"_s, "a%2Bb%26c%3Dd%2Fe%7Ef%23g%25h%2Ci"},
        {u"  "_s, "++"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formEncode(c.text), c.encoded) << c.text.toStdString();
}

TEST(AddressSearch, SendsTheRequestLineTheServiceExpects)
{
    TestHttpServer server;
    server.handler = [](const QByteArray &) {
        // A header with successYN Y and no matches is enough for ok(): finding nothing is not a
        // failure.
        return TestHttpServer::Reply{200, document(header("Y", "", 0, 0, 0)), {}};
    };
    AddressFetch fetch;
    const AddressAnswer answer = fetchOnce(fetch, {server.url(u"/"_s), kKey}, 2, u"테헤란로 1 (역삼동)"_s);
    ASSERT_TRUE(answer.ok()) << answer.failure.toStdString();
    // Has to stop the test on a mismatch, since first() below needs an element. It also shows that
    // one search sends one request.
    ASSERT_EQ(server.requestHeads.size(), 1);
    const QList<QByteArray> lines = server.requestHeads.first().split('\n');
    // Splitting at \n leaves the \r on the line, and trimmed() removes it. Page 2 arrives as
    // currentPage, the page size is fixed at 50, and the parentheses of the search words stay
    // unescaped.
    EXPECT_EQ(lines.first().trimmed().toStdString(),
              QByteArray("GET " + kPath + "?ServiceKey=" + kKey.toUtf8()
                  + "&countPerPage=50&currentPage=2&srchwrd="
                    "%ED%85%8C%ED%97%A4%EB%9E%80%EB%A1%9C+1+(%EC%97%AD%EC%82%BC%EB%8F%99) HTTP/1.1").toStdString());
    // The leading \r\n ties the match to the start of a header line.
    EXPECT_TRUE(server.requestHeads.first().contains("\r\nContent-Type: application/json"));
}

TEST(AddressSearch, ReadsTheHeaderAndTheMatchesCutToTheirSizes)
{
    // Both texts exceed their fields: 250 characters are cut to 200 and 150 to 100. The limits
    // count characters and not bytes, as each of these syllables takes three bytes in UTF-8.
    const QString longRoad = QString(250, u'가');
    const QString longLot = QString(150, u'나');
    // The zipNo inside <other> has to be ignored, so two rows are expected and not three. The
    // nine-digit postcode of the second match is cut to its first seven digits.
    const AddressAnswer answer = parseAddressAnswer(document(
        header("Y", "", 120, 3, 1) + "<other><zipNo>1</zipNo></other>"
        + match(u"06236"_s, u"서울특별시 강남구 테헤란로 152 (역삼동)"_s, u"서울특별시 강남구 역삼동 737"_s)
        + match(u"123456789"_s, longRoad, longLot)));
    ASSERT_TRUE(answer.ok()) << answer.failure.toStdString();
    EXPECT_EQ(answer.totalCount, 120);
    EXPECT_EQ(answer.totalPage, 3);
    EXPECT_EQ(answer.currentPage, 1);
    ASSERT_EQ(answer.rows.size(), 2);
    EXPECT_EQ(answer.rows[0].zipcode, u"06236"_s);
    EXPECT_EQ(answer.rows[0].roadJuso, u"서울특별시 강남구 테헤란로 152 (역삼동)"_s);
    EXPECT_EQ(answer.rows[0].bunjiJuso, u"서울특별시 강남구 역삼동 737"_s);
    EXPECT_EQ(answer.rows[1].zipcode, u"1234567"_s);
    EXPECT_EQ(answer.rows[1].roadJuso, longRoad.left(200));
    EXPECT_EQ(answer.rows[1].bunjiJuso, longLot.left(100));

    // Numbers that are not numbers read as 0.
    const AddressAnswer odd = parseAddressAnswer(
        document("<cmmMsgHeader><totalCount>많음</totalCount><totalPage></totalPage></cmmMsgHeader>"));
    // This header has no successYN at all. Its absence does not count as a refusal.
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd.totalCount, 0);
    EXPECT_EQ(odd.totalPage, 0);
}

TEST(AddressSearch, ServiceRefusalGivesItsMessageAndNoRows)
{
    // A match follows the refusing header on purpose: its row has to be dropped, not listed beside
    // the refusal.
    const AddressAnswer answer = parseAddressAnswer(
        document(header("N", "SERVICE KEY IS NOT REGISTERED ERROR.", 0, 0, 0) + match(u"1"_s, u"a"_s, u"b"_s)));
    EXPECT_TRUE(answer.refused);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.serviceMessage, u"SERVICE KEY IS NOT REGISTERED ERROR."_s);
    EXPECT_TRUE(answer.rows.isEmpty());

    // A refusal cut inside its header (found by fuzzing) is a broken answer,
    // not a refusal with a cut or stand-in message; cut after the header it
    // still refuses.
    const QByteArray whole = document(header("N", "SERVICE KEY IS NOT REGISTERED ERROR.", 0, 0, 0));
    const qsizetype headerEnd = whole.indexOf("</cmmMsgHeader>");
    // Each mark is a place to cut, and the cut keeps the mark itself. The second one leaves the
    // message as "SERVICE", which must not be shown as if it were the whole text.
    for (const QByteArray mark : {"</successYN>", "<errMsg>SERVICE", "</errMsg>"}) {
        const QByteArray cut = whole.left(whole.indexOf(mark) + mark.size());
        SCOPED_TRACE(cut.toStdString());
        const AddressAnswer broken = parseAddressAnswer(cut);
        EXPECT_FALSE(broken.refused);
        EXPECT_TRUE(broken.failure.contains(u"XML"_s)) << broken.failure.toStdString();
    }
    // The 15 is the length of </cmmMsgHeader>, so the cut falls right behind it. The root element
    // stays open, yet the refusal is complete and counts.
    const AddressAnswer afterHeader = parseAddressAnswer(whole.left(headerEnd + 15));
    EXPECT_TRUE(afterHeader.refused);
    EXPECT_EQ(afterHeader.serviceMessage, u"SERVICE KEY IS NOT REGISTERED ERROR."_s);
}

TEST(AddressSearch, EveryFailedAnswerIsAClearMessageWithoutKeyAndListsNothing)
{
    TestHttpServer server;
    const QByteArray good = document(header("Y", "", 1, 1, 1) + match(u"06236"_s, u"서울 (역삼동)"_s, u"역삼동"_s));
    QByteArray huge = document(header("Y", "", 1, 1, 1));
    // The 3 MiB of blanks go in just before the 25-byte closing root tag. The document stays
    // well-formed, so only its size can make it fail.
    huge.insert(huge.size() - 25, QByteArray(3 * 1024 * 1024, ' '));
    QByteArray answerFor;
    // The handler holds answerFor by reference and reads it at each request, so the loop below
    // picks the reply by setting it before the fetch starts.
    server.handler = [&](const QByteArray &) -> std::optional<TestHttpServer::Reply> {
        // Of the 40 bytes removed, 25 are the closing root tag and 15 the end of the match's
        // closing tag. All fields of the match have arrived by then, and still no row may be
        // listed.
        if (answerFor == "truncated")
            return TestHttpServer::Reply{200, good.left(good.size() - 40), {}};
        // The status is 200 here, so only the content can reveal the error. The unclosed <br>
        // keeps it from being well-formed XML.
        if (answerFor == "html")
            return TestHttpServer::Reply{200, "<html><body>Service Unavailable<br></body>", {}};
        if (answerFor == "empty")
            return TestHttpServer::Reply{200, "", {}};
        if (answerFor == "500")
            return TestHttpServer::Reply{500, "<error>internal</error>", {}};
        if (answerFor == "slow")
            return TestHttpServer::Reply{200, good, {}, 3000};
        if (answerFor == "huge")
            return TestHttpServer::Reply{200, huge, {}};
        return TestHttpServer::Reply{200, good, {}};
    };
    // Listening finds a free port, and closing it again leaves a port where nothing answers, so
    // the connection is refused at once instead of timing out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    closed.close();

    // The last case expects a message that names https, while the cases before it use plain http
    // to the local machine without that complaint.
    const struct
    {
        QByteArray kind;
        QString url;
        QString says;
    } cases[] = {
        {"truncated", server.url({}), u"XML"_s},
        {"html", server.url({}), u"XML"_s},
        {"empty", server.url({}), u"XML"_s},
        {"500", server.url({}), u"HTTP 500"_s},
        {"slow", server.url({}), u"응답하지 않았습니다"_s},
        {"huge", server.url({}), u"너무 큽니다"_s},
        {"refused", refusedUrl, u"연결할 수 없습니다"_s},
        {"plain http elsewhere", u"http://192.0.2.1"_s, u"https"_s},
    };
    // One object serves all the cases and the good request after them, so a failure that left
    // state behind would show up in the next request.
    AddressFetch fetch;
    // Below the 3000 of the slow reply and far below the 20 s limit of fetchOnce. The huge body
    // has to reach its size limit within this time, or its case gets the timeout message instead.
    fetch.setTimeout(800);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        answerFor = c.kind;
        qint64 elapsed = 0;
        const AddressAnswer answer = fetchOnce(fetch, {c.url, kKey}, 1, u"역삼동"_s, &elapsed);
        EXPECT_FALSE(answer.ok());
        EXPECT_TRUE(answer.rows.isEmpty());
        EXPECT_TRUE(answer.failure.contains(c.says)) << answer.failure.toStdString();
        // The key is part of the request URL, so an error text that quotes the URL would show it
        // to the user. The parameter name is checked too, which also catches a key quoted in
        // another form.
        EXPECT_FALSE(answer.failure.contains(kKey)) << answer.failure.toStdString();
        EXPECT_FALSE(answer.failure.contains(u"ServiceKey"_s)) << answer.failure.toStdString();
        EXPECT_FALSE(fetch.isRunning());
    }

    // The same server answers a good request afterwards.
    answerFor = "good";
    const AddressAnswer answer = fetchOnce(fetch, {server.url({}), kKey}, 1, u"역삼동"_s);
    ASSERT_TRUE(answer.ok()) << answer.failure.toStdString();
    EXPECT_EQ(answer.rows.size(), 1);
}

TEST(AddressSearch, MissingSettingNamesItself)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"install.conf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Address]\nServiceUrl=https://example.org\n");
    // Closing writes out the buffered text, so the settings are read from a complete file.
    file.close();
    try {
        AddressService::fromInstall(InstallSettings(path));
        // Reached only if nothing was thrown. FAIL raises no exception, so the catch below does
        // not swallow it.
        FAIL() << "no error for a missing key";
    } catch (const MissingSetting &e) {
        EXPECT_EQ(e.text(), u"설치 설정 파일 \"%1\" 에 [Address] ServiceKey 값이 없습니다."_s.arg(path));
    }
}

TEST(AddressSearch, SplitsARoadAddressAtItsFirstParenthesis)
{
    // The blank before the parenthesis stays in line1, so in each case line1 followed by line2
    // gives the original text. Later parentheses and one that is not closed go into line2
    // unchanged.
    const struct
    {
        QString text, line1, line2;
    } cases[] = {
        {u"서울특별시 강남구 테헤란로 152 (역삼동)"_s, u"서울특별시 강남구 테헤란로 152 "_s, u"(역삼동)"_s},
        {u"부산광역시 해운대구 해운대로 1"_s, u"부산광역시 해운대구 해운대로 1"_s, QString()},
        {u"세종로 1(세종로, 정부청사)"_s, u"세종로 1"_s, u"(세종로, 정부청사)"_s},
        {u"가로 1 (나동) (다동)"_s, u"가로 1 "_s, u"(나동) (다동)"_s},
        {u"가로 1 (나동"_s, u"가로 1 "_s, u"(나동"_s},
        {u"(역삼동)"_s, QString(), u"(역삼동)"_s},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        const AddressLines lines = splitRoadAddress(c.text);
        EXPECT_EQ(lines.line1, c.line1) << c.text.toStdString();
        EXPECT_EQ(lines.line2, c.line2) << c.text.toStdString();
    }
}

class FavouritesTest : public EmbeddedDbTest
{
};

TEST_F(FavouritesTest, AddsChangesAndDeletesByNum)
{
    const Favourites favourites(db);
    const int first = favourites.add(u"06236"_s, u"서울 테헤란로 152 "_s, u"(역삼동)"_s);
    const int second = favourites.add(u"06236"_s, u"서울 테헤란로 152 "_s, u"(역삼동)"_s); // doubles are kept
    // An address with all fields empty is accepted and gets its own number.
    const int empty = favourites.add({}, {}, {});
    EXPECT_NE(first, second);
    EXPECT_EQ(favourites.list().size(), 3);

    favourites.update(second, u"48094"_s, u"부산 해운대로 1"_s, QString());
    favourites.remove(first);
    const QList<FavouriteAddress> rows = favourites.list();
    ASSERT_EQ(rows.size(), 2);
    // The order of the list is not part of this test, so rows are told apart by number. One that
    // is not the changed row has to be the empty one, which proves that first was removed.
    for (const FavouriteAddress &f : rows) {
        if (f.num == second) {
            EXPECT_EQ(f.zipcode, u"48094"_s);
            EXPECT_EQ(f.juso1, u"부산 해운대로 1"_s);
            EXPECT_TRUE(f.juso2.isEmpty());
        } else {
            EXPECT_EQ(f.num, empty);
        }
    }

    try {
        // Eleven characters are refused with an error that names the postcode field, not cut to
        // fit as the search does with an overlong postcode.
        favourites.add(QString(11, u'1'), {}, {});
        FAIL() << "a postcode longer than its column was stored";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.text().contains(u"우편번호"_s)) << e.text().toStdString();
    }
}
