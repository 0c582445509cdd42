#pragma once
// The receipt printer of a sale screen: what the screen calls with the
// receipt of a stored document. The goods sale passes its basket lines, the
// program sale the program, the payment on account nothing more. A screen
// derives from ReceiptHook<...> and keeps its setReceiptPrinter(); tests give
// one that writes a PDF, the desk one that prints (deskReceiptPrinter in
// goods/ui/uMiniPrn.h). Without a printer nothing is printed.
#include "goods/ReceiptLayout.h"

#include <functional>
#include <utility>

template <class... Extra>
using ReceiptPrinterOf = std::function<void(const TPrnInfo &, const Extra &...)>;

template <class... Extra>
class ReceiptHook
{
public:
    using ReceiptPrinter = ReceiptPrinterOf<Extra...>;

    void setReceiptPrinter(ReceiptPrinter print) { m_print = std::move(print); }

protected:
    ~ReceiptHook() = default;

    void printReceiptOf(const TPrnInfo &info, const Extra &...extra) const
    {
        if (m_print)
            m_print(info, extra...);
    }

private:
    ReceiptPrinter m_print;
};
