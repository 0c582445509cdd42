#pragma once

// The document a screen is storing at this moment. When the server goes away
// in the middle of a store, the commit may have reached the server before its
// answer was lost; the lost-connection message then names the document, so
// that the operator checks it once the program runs again.

#include "store/Money.h"

#include <QString>

#include <optional>

struct SavingDocumentInfo
{
    QString name;                // the member or supplier; empty for a walk-in customer
    QString kind;                // "프로그램 판매", "상품 판매", ...
    std::optional<Money> amount; // none for a document without one (a pause, a visit)
};

// Marks a document as being stored for as long as it lives: a screen makes
// one right around the service call that stores the document. Guards nest;
// an inner guard stands for its document until it ends, and the outer one
// is current again. Each thread has its own.
class SavingDocument
{
public:
    SavingDocument(const QString &name, const QString &kind, Money amount);
    SavingDocument(const QString &name, const QString &kind);
    ~SavingDocument();
    SavingDocument(const SavingDocument &) = delete;
    SavingDocument &operator=(const SavingDocument &) = delete;

    // The document of the innermost guard of this thread; none outside a store.
    static std::optional<SavingDocumentInfo> current();

private:
    SavingDocumentInfo m_info;
    const SavingDocument *m_outer;
};
