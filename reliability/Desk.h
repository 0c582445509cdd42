#pragma once

// The documents the reliability programs save, each through the service and
// with the transaction its screen uses, on a small centre set up once: a few
// members, a program, goods, lockers of one kind, a supplier and an account
// title. A desk is a data module (TDm) started from a program folder of its
// own, so that sales and buy codes are drawn as the sale screens draw them.
// The stored documents are edited and deleted the same way: opened as the
// kind's screen opens them from its list, then stored or deleted through the
// service that owns the kind.

#include "members/PointRule.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/FbClient.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDm;
struct LockerRental;
struct LockerRentalEntry;

enum class DocKind { ProgramSale, PauseRefund, GoodsSale, Payment, Locker, Purchase, SupplierPayment, CashBook, Visit };

QList<DocKind> allDocKinds();
QString kindName(DocKind kind);
std::optional<DocKind> kindFromName(const QString &name);

// What a screen does to a stored document: its edit, its delete, and for a
// rented locker its return (which ends the rental an edit would change).
enum class DocAction { Edit, Delete, GiveBack };
QString actionName(DocAction action);
std::optional<DocAction> actionFromName(const QString &name);
// The actions the kind's screens offer on a stored document (a visit: the
// delete only; a locker: the change, the history delete and the return).
QList<DocAction> actionsOf(DocKind kind);

// What the parent set up, handed to the desk processes as one argument.
struct Fixture
{
    QList<int> members;   // shared by the desks
    int visitMember = 0;  // holds exactly two unlimited program sales; only visits touch it
    int program = 0;      // unlimited program, one month
    QList<int> goods;     // three goods items
    int lockerKind = 0;
    int lockers = 0;      // lockers 1..lockers of the kind
    int supplier = 0;
    int title = 0;        // account title of the cash book
    QDate day;            // the document date of every document

    QString toArg() const;
    static std::optional<Fixture> fromArg(const QString &arg);
};

// A stored document as a list shows it before a screen opens it: its id
// (PROGSALESIDNO, SALESIDNO, LKNUMBER for a rented locker, LKSALESIDNO for a
// returned rental, BUYIDNO, ACTIDNO, PROGUSEDIDNO), its code (SALECODE,
// BCODE) and the document a delete of this row leaves in part on purpose: the
// cash-book batch (ACTBIGO) or the visit (PUDATETIME, ISO) it belongs to.
struct DocumentKey
{
    int id = 0;
    QString code;
    QString part;

    QString toArg() const; // one word: "id/code/part", percent-encoded
    static std::optional<DocumentKey> fromArg(const QString &arg);
    friend bool operator==(const DocumentKey &, const DocumentKey &) = default;
};

// The documents of the kind on the fixture that the action may open, by id:
// program sales not refunded, refunded ones, the members' goods sales and
// payments, rented lockers (edit, return) or returned rentals (delete),
// purchases, supplier payments, cash-book entries, visit rows.
QList<DocumentKey> documentsFor(const fb::Attachment &db, DocKind kind, DocAction action, const Fixture &fixture);
// Whether the document is still stored (a locker: still rented; a returned
// rental: still in the history).
bool documentExists(const fb::Attachment &db, DocKind kind, DocAction action, const DocumentKey &key,
                    const Fixture &fixture);

// Sets up the centre on an open database: a member group with point rates,
// the members, the codes, the lockers and the visit member's two sales.
Fixture setUpFixture(const fb::Attachment &db, int members, int lockers, const QDate &day);

// The desks' operator: level 1 (refunds need it).
TLogInInfo deskOperator();

// Messages to standard error, every question answered No.
class QuietAsker final : public Asker
{
public:
    void tell(Icon, const QString &title, const QString &text) override;
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString &) override { return false; }
};

// A desk program folder "<root>/bin" with its settings. Embedded: the
// standalone database "<root>/data/data_pomispt.fdb" is a link to the file.
// On a server the desk reaches the alias "pomispt" only (TDbInfo). False when
// a file could not be written or the server alias is another one.
bool writeDeskFolder(const QString &root, const fb::ConnectParams &params);

struct DeskProgram
{
    DeskProgram();
    ~DeskProgram();
    QuietAsker asker;
    SystemClock clock;
    std::unique_ptr<TDm> dm;
};
// Starts the data module from the folder; null when it did not start.
std::unique_ptr<DeskProgram> startDesk(const QString &root);

// What one desk saved: the member totals its documents moved (as the point
// rule works them out, the same figures the services apply), its codes and
// its locker outcomes.
struct MemberMoves
{
    qint64 totAmount = 0;
    qint64 misuPay = 0;
    qint64 bonusPoint = 0;
    qint64 issuedCnt = 0;
    qint64 ordCnt = 0;

    void add(const MemberTotalsChange &c);
    friend bool operator==(const MemberMoves &, const MemberMoves &) = default;
};

struct LockerMoves
{
    int rents = 0;
    int changes = 0;
    int returns = 0;
    int taken = 0; // LockerChangedError: another desk was first
};

struct DeskReport
{
    QMap<int, MemberMoves> members;
    QStringList salesCodes;
    QStringList buyCodes;
    QMap<int, LockerMoves> lockers; // by locker number
    QMap<QString, int> documents;   // by kind name
    // Stores refused with a lock conflict after the service's own runs
    // again: the screen shows the error and nothing of the store stands.
    QMap<QString, int> refused;     // by kind name
    int codeFailures = 0;           // an empty code after every attempt: nothing saved
    QMap<QString, int> acts;        // edits, deletes and returns by "kind action outcome"

    QStringList toLines() const;
    // Adds the lines of one desk.
    bool addLines(const QStringList &lines);
};

// How an edit, delete or return of a stored document ended: it stood, or the
// desk was told another desk got there first and nothing of it stood: the
// document is gone, or it is no longer what the screen opened (the kind's
// changed text, the locker's LockerChangedError), or the store was refused
// with a lock conflict after the service's own runs again. An edit or delete
// whose statement met the row another desk's delete had just erased fails
// with the engine's own text ("cannot update erased record") where the
// service says nothing of its own: nothing of it stood, but the operator
// would read the engine's words (EngineText).
enum class ActOutcome { Stood, Gone, Changed, Conflict, EngineText };
QString outcomeName(ActOutcome outcome);

// A stored document as its screen opened it, for one action.
struct OpenedDocument;

// Saves documents through the services on the desk's connection.
class DocumentDesk
{
public:
    DocumentDesk(TDm &dm, const Fixture &fixture, quint32 seed, int deskNo);

    // One document of the kind (a locker: one step of rent, change or return
    // of a locker chosen at random). A store refused with a lock conflict
    // (after the service ran it again as often as it does) is counted in the
    // report, as the screen reports it to the operator; any other failure is
    // thrown as fb::Error.
    void save(DocKind kind);
    const DeskReport &report() const { return m_report; }
    // The operator's pause between what a screen read and its store, up to
    // the milliseconds given (0: none): other desks act meanwhile.
    void setThinkTime(int maxMs) { m_thinkMs = maxMs; }

    // The screen opens the stored document for the action (reads it as the
    // screen reads it); nothing when it is gone already.
    std::shared_ptr<OpenedDocument> open(DocKind kind, DocAction action, const DocumentKey &key);
    // The edit, delete or return of what was opened, as the operator makes
    // it: an edit changes the amounts (by a figure of this desk's own, so that
    // two desks' edits differ). Any failure but the kind's gone and changed
    // texts, LockerChangedError, a lock conflict and the engine's
    // erased-record text is thrown as fb::Error.
    ActOutcome act(const OpenedDocument &opened);
    // Opens one stored document of the kind at random and acts on it; false
    // when the kind has none for the action. Before a delete that leaves a
    // batch or a visit in part the key's part is handed to beforeDelete.
    bool actOnAny(DocKind kind, DocAction action);
    void setBeforeDelete(std::function<void(DocKind, const QString &part)> hook) { m_beforeDelete = std::move(hook); }

private:
    void saveOne(DocKind kind);
    int anyMember();
    qint64 amount(qint64 from, qint64 to, qint64 step = 100);
    QDateTime now() const;
    int programSale(int custNo);
    void pauseAndRefund();
    void goodsSale();
    void payment();
    void lockerStep();
    void purchase(bool withLines);
    void cashBook();
    void visit();
    void think();
    ActOutcome actOne(const OpenedDocument &opened);
    LockerRentalEntry longerRental(const LockerRental &opened);
    qint64 editStep();
    QDateTime editedAt(const QDateTime &stored) const;

    TDm &m_dm;
    const fb::Attachment &m_db;
    Fixture m_f;
    QRandomGenerator m_random;
    int m_deskNo;
    qint64 m_visitSecond;
    qint64 m_batch = 0;
    int m_thinkMs = 0;
    DeskReport m_report;
    std::function<void(DocKind, const QString &)> m_beforeDelete;
};
