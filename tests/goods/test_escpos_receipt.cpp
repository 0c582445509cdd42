// The receipt as ESC/POS text: the lines laid out in 48 columns, the bytes in
// CP949 between the initialise and cut commands, and sending them to a
// serial port (a pseudo-terminal), a network printer (a local server) and
// targets that cannot take them.

#include "goods/EscPosReceipt.h"
#include "goods/ReceiptSink.h"
#ifdef POMI_TEST_RECEIPT_PRINTER
#include "goods/ui/uMiniPrn.h"
#endif

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Each field set here turns up in the head of the expected receipt, with FJuso1 and FJuso2 joined
// by one blank, so changing a value means changing the expected lines too.
TUserInfo centre()
{
    TUserInfo u;
    u.FSangho = u"한빛스포츠센터"_s;
    u.FSaNo = u"123-45-67890"_s;
    u.FceoName = u"홍길동"_s;
    u.FJuso1 = u"서울시 마포구"_s;
    u.FJuso2 = u"월드컵로 10"_s;
    u.FTel = u"02-123-4567"_s;
    u.FNotice = u"감사합니다"_s;
    return u;
}

// The parts add up: 1,000,000 cash + 266,000 card = 1,266,000, which is also the sum of the four
// basket() amounts. The date is a Saturday, printed as 토, and the 33 seconds do not appear on the
// receipt. FUsePoint and FEtcPay stay unset here; the test that needs them sets them on its own
// copy.
TPrnInfo sale()
{
    TPrnInfo info;
    info.FCustCardNo = u"00012345"_s;
    info.FCustName = u"김철수"_s;
    info.FDamdang = u"관리자"_s;
    info.FDateTime = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33));
    info.FSCODE = u"20240309000012"_s;
    info.FSaleSumPay = Money::fromUnits(1266000);
    info.FCashPay = Money::fromUnits(1000000);
    info.FCardPay = Money::fromUnits(266000);
    info.FBonusPoint = Money::fromUnits(370);
    return info;
}

// A short name, one that reaches into the price's blanks, one too long for the
// numbers' line (20 Hangul characters, 40 columns).
QList<ReceiptBasketLine> basket()
{
    // The second name has 12 syllables, 24 columns, so one blank and "12,000" end exactly at
    // column 31. The third has 21 syllables, 42 columns, and the expected print keeps the first 20
    // of them.
    return {
        {u"생수"_s, Money::fromUnits(1000), 2, Money::fromUnits(2000)},
        {u"유기농현미누룽지과자세트"_s, Money::fromUnits(12000), 1, Money::fromUnits(12000)},
        {u"가나다라마바사아자차카타파하거너더러머버서"_s, Money::fromUnits(1250000), 1, Money::fromUnits(1250000)},
        {u"Towel"_s, Money::fromUnits(1000), 2, Money::fromUnits(2000)},
    };
}

// Written out as 48 and not taken from kEscPosColumns, so the expected text does not move along
// when that constant changes.
const QString kRule = QString(48, u'-');

// Decodes with iconv, apart from the code under test, so an error in toCp949 cannot cancel itself
// out. Returns an empty string when iconv has no CP949 converter.
QString fromCp949(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray in = bytes;
    // Three output bytes per input byte are enough: a Hangul syllable takes two bytes in CP949 and
    // three in UTF-8, and ASCII stays at one.
    QByteArray out(bytes.size() * 3 + 4, '\0');
    char *inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv stops at an invalid or cut-off sequence; the marker text then makes the caller's
    // comparison fail visibly instead of passing on half a receipt.
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return u"<not CP949>"_s;
    // outLeft is what iconv left unused, so this drops the zero bytes behind the text.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return QString::fromUtf8(out);
}

// What the other side of a pseudo-terminal reads: size bytes (waiting up to a few
// seconds for them), and whatever follows them at once.
QByteArray readPty(int fd, qsizetype size)
{
    QByteArray got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Waits up to 3 seconds per round until size bytes are in, then 100 ms more, so that
        // surplus bytes show up in the comparison as well. A timeout or an error ends the loop
        // with what has been read.
        if (poll(&p, 1, got.size() < size ? 3000 : 100) <= 0)
            break;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    return got;
}

// Everything one client sends to the server until it disconnects.
QByteArray readClient(QTcpServer &server)
{
    // The marker cannot equal a receipt, so a sender that did not connect fails the comparison and
    // does not hang the test.
    if (!server.hasPendingConnections() && !server.waitForNewConnection(3000))
        return "<no connection>";
    // The socket is a child of the server and is deleted with it, so the server must outlive the
    // reading.
    QTcpSocket *client = server.nextPendingConnection();
    QByteArray got = client->readAll();
    while (client->state() == QAbstractSocket::ConnectedState && client->waitForReadyRead(3000))
        got += client->readAll();
    // Picks up bytes that arrived together with the disconnect, after which the loop no longer
    // runs.
    got += client->readAll();
    return got;
}

// A local port that nothing listens on.
quint16 closedPort()
{
    // Listening on port 0 lets the system choose a free port. After close() the number is free for
    // others again, so callers fetch it right before they use it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// The whole list is compared, so a surplus or absent line fails too. Only cash and card lines are
// expected, because sale() sets no other kind of payment.
TEST(EscPosReceipt, goodsReceiptLinesKeepTheDrawnColumnsInFortyEight)
{
    const QList<QString> expected = {
        u"한빛스포츠센터"_s,
        u"사업자번호: 123-45-67890  대표자:홍길동"_s,
        u"사업장주소: 서울시 마포구 월드컵로 10"_s,
        u"전화 번호 : ☎ 02-123-4567"_s,
        u"감사합니다"_s,
        kRule,
        // The heading and the numbers keep their right ends: 단가 at column 31, 수량 at 36, 금액 at 48.
        u"상품명                     단가 수량        금액"_s,
        kRule,
        u"생수                      1,000    2       2,000"_s,
        // A longer name takes the price's leading blanks; one longer still leaves the numbers a line of their own.
        u"유기농현미누룽지과자세트 12,000    1      12,000"_s,
        u"가나다라마바사아자차카타파하거너더러머버"_s,
        u"                      1,250,000    1   1,250,000"_s,
        u"Towel                     1,000    2       2,000"_s,
        kRule,
        u"합계 금액 :                  1,266,000"_s,
        u"현금 지불    :                         1,000,000"_s,
        u"신용카드 지불:                           266,000"_s,
        kRule,
        u"고객 성명 : 김철수"_s,
        u"적립 금액 :        370"_s,
        kRule,
        u"판매일 : 2024.03.09 14:05 (토) 담당자:관리자"_s,
        u"거래No.: 20240309000012 카드No. : 00012345"_s,
    };
    const QList<QString> lines = receiptLines(goodsReceipt(sale(), basket(), centre(), false));
    EXPECT_EQ(lines, expected);
    for (const QString &line : lines)
        EXPECT_LE(escPosWidth(line), kEscPosColumns) << line.toStdString();
}

// "☎ 02" is 2 + 1 + 2 = 5 columns. The emoji is two UTF-16 units in a QString but counts as a
// single "?", so with the "a" it makes 2, not 3.
TEST(EscPosReceipt, widthCountsTheColumnsOfTheCp949Form)
{
    const struct
    {
        QString text;
        int width;
    } cases[] = {
        {u"Towel 10"_s, 8},
        {u"한글"_s, 4},
        {u"☎ 02"_s, 5},
        {u"😀a"_s, 2}, // no CP949 form: printed as "?"
    };
    for (const auto &c : cases)
        EXPECT_EQ(escPosWidth(c.text), c.width) << c.text.toStdString();
    // The literal is split before the "a" because "a" is a hex digit and would otherwise be read
    // as part of the \xd1 escape.
    EXPECT_EQ(toCp949(u"한a😀"_s), QByteArray("\xc7\xd1" "a?"));
}

TEST(EscPosReceipt, bytesAreTheLinesInCp949BetweenInitialiseAndCut)
{
    const ReceiptLayout layout = goodsReceipt(sale(), basket(), centre(), false);
    const QByteArray bytes = escPosBytes(layout);
    const QByteArray init("\x1b@", 2);
    // The length is given because the last byte is zero and would end a plain C string: three
    // bytes to feed three lines, four to cut. "d" stands in its own literal since it is a hex
    // digit too.
    const QByteArray feedAndCut("\x1b" "d" "\x03" "\x1d" "V" "\x42" "\x00", 7);
    // These two checks stop the test on failure, because the text is cut out below by the lengths
    // of both commands.
    ASSERT_TRUE(bytes.startsWith(init));
    ASSERT_TRUE(bytes.endsWith(feedAndCut));
    const QByteArray text = bytes.mid(init.size(), bytes.size() - init.size() - feedAndCut.size());
    // The last line ends in a line feed as well, hence the one added after the join.
    EXPECT_EQ(fromCp949(text), receiptLines(layout).join(u'\n') + u'\n');
    EXPECT_TRUE(text.contains(QByteArray("\xc7\xd1\xba\xfb"))); // 한빛
}

TEST(EscPosReceipt, controlCharactersOfStoredTextsNeverReachThePrinter)
{
    // Reset, cut, open the drawer: ESC @, GS V 66 0, ESC p 0 25 250, DEL, and a line break.
    const QString hostile = u"\x1b@\x1dV\x42"_s + QChar(0) + u"김\x1bp"_s + QChar(0) + u"\x19\xfa\x7f철수\r\n"_s;
    const QString printable = u"@VB김p?철수 "_s; // ú has no CP949 form; the line break is a blank
    TPrnInfo named = sale();
    named.FCustName = hostile;
    QList<ReceiptBasketLine> goods = basket();
    goods[0].GoodsName = hostile;
    TUserInfo notice = centre();
    notice.FNotice = hostile;
    const struct
    {
        const char *text;
        ReceiptLayout layout;
    } cases[] = {
        {"the member's name", goodsReceipt(named, basket(), centre(), false)},
        {"a goods name", goodsReceipt(sale(), goods, centre(), false)},
        {"the centre's notice", paymentReceipt(sale(), notice, false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes = escPosBytes(c.layout);
        // The stream's own commands, once each: initialise at the start, feed and cut at the end.
        ASSERT_TRUE(bytes.startsWith(QByteArray("\x1b@", 2)));
        ASSERT_TRUE(bytes.endsWith(QByteArray("\x1b" "d" "\x03" "\x1d" "V" "\x42" "\x00", 7)));
        EXPECT_EQ(bytes.count('\x1b'), 2);
        EXPECT_EQ(bytes.count('\x1d'), 1);
        const QByteArray text = bytes.mid(2, bytes.size() - 2 - 7);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto b = uchar(text.at(i));
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7f)) << "byte " << int(b) << " at " << i;
        }
        EXPECT_TRUE(fromCp949(text).contains(printable)) << fromCp949(text).toStdString();
        // The text's line break makes no line of its own.
        EXPECT_EQ(text.count('\n'), receiptLines(c.layout).size());
    }
}

TEST(EscPosReceipt, everyReceiptFitsAndLeavesOutLogoAndEndMark)
{
    const TPrnProgramInfo program{u"수영 새벽반 (월수금)"_s, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    TPrnInfo walkIn = sale();
    walkIn.FCustCardNo.clear();
    walkIn.FCustName.clear();
    walkIn.FUsePoint = Money::fromUnits(500);
    // An amount of ten columns, to strain the width. The payments no longer add up to the sale
    // total, which does not matter for the layout.
    walkIn.FEtcPay = Money::fromUnits(99999999);
    // Each pair is the same receipt with and without the logo; both must give identical text.
    const QList<std::pair<ReceiptLayout, ReceiptLayout>> receipts = {
        {goodsReceipt(walkIn, basket(), centre(), true), goodsReceipt(walkIn, basket(), centre(), false)},
        {paymentReceipt(walkIn, centre(), true), paymentReceipt(walkIn, centre(), false)},
        {programReceipt(sale(), program, centre(), true), programReceipt(sale(), program, centre(), false)},
    };
    for (const auto &[withLogo, withoutLogo] : receipts) {
        const QList<QString> lines = receiptLines(withLogo);
        EXPECT_EQ(lines, receiptLines(withoutLogo));
        ASSERT_FALSE(lines.isEmpty());
        // The trade number has to close the text, so anything the layout puts below it fails here.
        EXPECT_TRUE(lines.last().startsWith(u"거래No.: "_s)) << lines.last().toStdString();
        for (const QString &line : lines) {
            EXPECT_LE(escPosWidth(line), kEscPosColumns) << line.toStdString();
            EXPECT_FALSE(line.contains(u'#')) << line.toStdString();
        }
    }
    // Amounts of the payment lines end at the last column.
    const QList<QString> payment = receiptLines(paymentReceipt(walkIn, centre(), false));
    // Both labels take 14 columns, like those of cash and card, which leaves 34 for the amount.
    for (const QString &label : {u"기타 지불    :"_s, u"적립금 사용  :"_s}) {
        const auto line = std::find_if(payment.begin(), payment.end(),
                                       [&](const QString &l) { return l.startsWith(label); });
        // Must stop the test when the label is not found, since the end iterator is dereferenced
        // next.
        ASSERT_NE(line, payment.end()) << label.toStdString();
        EXPECT_EQ(escPosWidth(*line), kEscPosColumns) << line->toStdString();
    }
}

TEST(ReceiptSink, serialPortGetsExactlyTheBytes)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Raw mode keeps the terminal from changing bytes on the way, such as turning each line feed
    // into carriage return and line feed.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    const QByteArray bytes = escPosBytes(goodsReceipt(sale(), basket(), centre(), false));
    QString error;
    EXPECT_TRUE(sendReceiptBytes(QString::fromLocal8Bit(name), bytes, &error)) << error.toStdString();
    // The test still holds its own slave handle here, so the terminal does not hang up before the
    // bytes are read. Nothing reads during the send, so the receipt has to fit the terminal's
    // buffer.
    EXPECT_EQ(readPty(master, bytes.size()), bytes);
    close(slave);
    close(master);
}

TEST(ReceiptSink, networkPrinterGetsExactlyTheBytes)
{
    // One thread is enough: the system completes the connection for a listening socket, and the
    // bytes wait there until readClient() fetches them.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray bytes = escPosBytes(paymentReceipt(sale(), centre(), false));
    QString error;
    EXPECT_TRUE(sendReceiptBytes(u"127.0.0.1:%1"_s.arg(server.serverPort()), bytes, &error)) << error.toStdString();
    EXPECT_EQ(readClient(server), bytes);
}

TEST(ReceiptSink, unreachableTargetsFailWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "usb" does not exist either, so the checks after the loop show that sending
    // creates neither the folder nor a file.
    const QString missing = dir.filePath(u"usb/lp0"_s);
    const QString targets[] = {
        u"127.0.0.1:%1"_s.arg(closedPort()),
        missing,
        dir.path(), // a folder cannot be written to
        u"  "_s,
    };
    for (const QString &target : targets) {
        // Declared inside the loop so that the message of one target cannot pass for that of the
        // next.
        QString error;
        EXPECT_FALSE(sendReceiptBytes(target, QByteArray("\x1b@", 2), &error)) << target.toStdString();
        EXPECT_TRUE(error.startsWith(u"영수증 프린터("_s)) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

#ifdef POMI_TEST_RECEIPT_PRINTER
// [Printer] DIRECT in pomispt.conf sends the receipt as ESC/POS text instead of drawing it.
TEST(ReceiptSink, receiptPrinterSendsToTheDirectTarget)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The file is closed when the lambda returns, so its content is on disk before the printer
    // reads it. A failed ASSERT leaves just the lambda, not the test.
    const auto writeConf = [&](const QString &target) {
        QFile conf(AppPaths(folder.path()).confFile());
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(u"[Printer]\r\nindx=999\r\nDIRECT=%1\r\n"_s.arg(target).toUtf8());
    };

    writeConf(u"127.0.0.1:%1"_s.arg(server.serverPort()));
    TMiniPrnter printer(AppPaths(folder.path()), centre());
    EXPECT_TRUE(printer.DoMiniPrnter(sale(), basket())) << printer.errorText().toStdString();
    EXPECT_EQ(readClient(server), escPosBytes(goodsReceipt(sale(), basket(), centre(), false)));

    // The same printer object must now fail, which shows that DIRECT is read again for each
    // receipt and not kept from the first one.
    writeConf(u"127.0.0.1:%1"_s.arg(closedPort()));
    EXPECT_FALSE(printer.DoMiniPrnter(sale()));
    EXPECT_TRUE(printer.errorText().startsWith(u"영수증 프린터("_s)) << printer.errorText().toStdString();
}
#endif
