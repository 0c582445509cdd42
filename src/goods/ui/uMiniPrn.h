#pragma once
// TMiniPrnter: prints the customer receipt ("영수증") on the receipt printer,
// the installed printer at the position [Printer] indx of pomispt.conf
// (counted from 0; 0 when the file or the key is missing). A caller creates
// one, calls one DoMiniPrnter and frees it. When [Printer] DIRECT names a
// device path or "host:port", the receipt goes there as ESC/POS text
// (goods/EscPosReceipt.h) instead of through the printer driver.
//
// The page is drawn with one unit = 0.1 mm from the top-left corner of the
// physical page, y growing downward, in the fixed-pitch font "굴림체" bold
// (NanumGothicCoding bold where that font is not installed). A PDF page is
// 80 mm wide and exactly as long as the receipt; on a printer the driver's
// paper is used as it is.
#include "goods/ReceiptLayout.h"
#include "goods/ui/ReceiptHook.h"
#include "store/AppPaths.h"
#include "store/uGlobalConst.h"
#include <QString>

class TDm;

class TMiniPrnter
{
public:
    TMiniPrnter(const AppPaths &paths, const TUserInfo &user);

    // Draws into this PDF file instead of the printer (tests, and a desk without a printer).
    void setPdfOutput(const QString &pdfFile);

    // Goods sale, payment on account, program sale. False when nothing could
    // be printed (no printer at the position, the driver refused the job);
    // errorText() then says why. The sale is stored already either way.
    bool DoMiniPrnter(const TPrnInfo &info, const QList<ReceiptBasketLine> &basket);
    bool DoMiniPrnter(const TPrnInfo &info);
    bool DoMiniPrnter(const TPrnInfo &info, const TPrnProgramInfo &program);

    QString errorText() const { return m_error; }

    // Draws a layout (the renderer behind the three operations).
    bool print(const ReceiptLayout &layout);

    // The picture drawn into the logo rectangle: image/logo.bmp of the program folder.
    QString logoFile() const;

    static QString noPrinterText() { return QStringLiteral("영수증 프린터를 찾을 수 없습니다."); }
    static QString printFailedText() { return QStringLiteral("영수증을 인쇄하지 못했습니다."); }

private:
    AppPaths m_paths;
    TUserInfo m_user;
    QString m_pdfFile;
    QString m_error;
};

// The desk's receipt printer for a sale screen (ReceiptHook): a TMiniPrnter
// with the program folder and the business information for each receipt, and
// the reason in "오류 메세지" when nothing could be printed. Made for the
// payment on account (no more), the goods sale (its basket lines) and the
// program sale (its program).
template <class... Extra>
ReceiptPrinterOf<Extra...> deskReceiptPrinter(TDm &dm);
