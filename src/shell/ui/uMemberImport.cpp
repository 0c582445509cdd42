#include "shell/ui/uMemberImport.h"

#include "members/Members.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"회원 가져오기"_s;
const QString kSection = u"MemberImport"_s;

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmMemberImport::TFrmMemberImport(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(kTitle);
    setModal(true);
    m_chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, u"가져올 파일"_s, {},
                                            u"엑셀, CSV 파일 (*.xlsx *.csv);;모든 파일 (*)"_s);
    };

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(u"edFileName"_s);
    m_fileName->setReadOnly(true);
    m_btnOpen = button(u"파일 선택"_s, u"btnOpen"_s, this);
    m_btnReload = button(u"다시 읽기"_s, u"btnReload"_s, this);
    m_btnReload->setEnabled(false);
    m_encoding = new QLabel(this);
    m_encoding->setObjectName(u"lblEncoding"_s);

    m_mappingGrid = new QTableWidget(0, 2, this);
    m_mappingGrid->setObjectName(u"mappingGrid"_s);
    m_mappingGrid->setHorizontalHeaderLabels({u"파일의 열"_s, u"회원 항목"_s});
    m_mappingGrid->horizontalHeader()->setStretchLastSection(true);
    m_mappingGrid->verticalHeader()->hide();
    m_mappingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_groupGrid = new QTableWidget(0, 2, this);
    m_groupGrid->setObjectName(u"groupGrid"_s);
    m_groupGrid->setHorizontalHeaderLabels({u"없는 회원그룹"_s, u"처리"_s});
    m_groupGrid->horizontalHeader()->setStretchLastSection(true);
    m_groupGrid->verticalHeader()->hide();
    m_groupGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(u"memoReport"_s);
    m_report->setReadOnly(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    m_btnImport = button(u"정상 행만 가져오기"_s, u"btnImport"_s, this);
    m_btnImport->setEnabled(false);
    m_btnCancel = button(u"취소"_s, u"btnCancel"_s, this);
    m_btnCancel->setEnabled(false);
    m_btnClose = button(u"닫기"_s, u"btnClose"_s, this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"파일"_s, this));
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_btnOpen);
    fileRow->addWidget(m_btnReload);
    auto *grids = new QHBoxLayout;
    grids->addWidget(m_mappingGrid, 3);
    grids->addWidget(m_groupGrid, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(m_encoding);
    layout->addLayout(grids, 2);
    layout->addWidget(new QLabel(u"검사 결과"_s, this));
    layout->addWidget(m_report, 2);
    layout->addLayout(buttons);
    resize(820, 600);

    connect(m_btnOpen, &QPushButton::clicked, this, &TFrmMemberImport::btnOpenClick);
    connect(m_btnReload, &QPushButton::clicked, this, &TFrmMemberImport::btnReloadClick);
    connect(m_btnImport, &QPushButton::clicked, this, &TFrmMemberImport::btnImportClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFrmMemberImport::btnCancelClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMemberImport::btnOpenClick()
{
    const QString path = m_chooseFile(this);
    if (!path.isEmpty())
        loadFile(path);
}

void TFrmMemberImport::btnReloadClick()
{
    if (!m_path.isEmpty())
        loadFile(m_path);
}

void TFrmMemberImport::loadFile(const QString &path)
{
    try {
        m_sheet = readImportSheet(path);
    } catch (const ImportFileError &e) {
        m_dm.asker().error(kTitle, e.text());
        return;
    }
    m_path = path;
    m_btnReload->setEnabled(true);
    m_fileName->setText(QFileInfo(path).fileName());
    m_encoding->setText(m_sheet.encoding == u"xlsx"_s ? u"엑셀 통합 문서"_s : u"문자 코드: "_s + m_sheet.encoding);
    fillMapping();
    checkRows();
}

void TFrmMemberImport::fillMapping()
{
    const QStringList captions = m_sheet.rows.value(0);
    QList<ImportField> fields = guessMapping(captions);
    const IniFile ini = IniFile::fromFile(m_dm.paths().iniFile());
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString kept = ini.readString(kSection, captions[i]);
        if (!kept.isEmpty())
            fields[i] = importFieldOfKey(kept);
    }
    m_mappingGrid->setRowCount(int(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i) {
        m_mappingGrid->setItem(int(i), 0, new QTableWidgetItem(captions[i]));
        auto *choice = new QComboBox(m_mappingGrid);
        choice->setObjectName(u"cbField%1"_s.arg(i));
        for (const ImportFieldInfo &f : importFields())
            choice->addItem(f.caption, f.key);
        choice->setCurrentIndex(choice->findData(importFieldKey(fields[i])));
        connect(choice, &QComboBox::currentIndexChanged, this, [this] {
            keepMapping();
            checkRows();
        });
        m_mappingGrid->setCellWidget(int(i), 1, choice);
    }
    m_mappingGrid->resizeColumnToContents(0);
}

QList<ImportField> TFrmMemberImport::mapping() const
{
    QList<ImportField> fields;
    QList<ImportField> taken;
    for (int i = 0; i < m_mappingGrid->rowCount(); ++i) {
        const auto *choice = qobject_cast<QComboBox *>(m_mappingGrid->cellWidget(i, 1));
        ImportField field = choice ? importFieldOfKey(choice->currentData().toString()) : ImportField::None;
        // A field chosen for two columns takes the first.
        if (taken.contains(field))
            field = ImportField::None;
        if (field != ImportField::None)
            taken << field;
        fields << field;
    }
    return fields;
}

void TFrmMemberImport::keepMapping() const
{
    IniFile ini = IniFile::fromFile(m_dm.paths().iniFile());
    const QList<ImportField> fields = mapping();
    for (int i = 0; i < m_mappingGrid->rowCount(); ++i)
        ini.writeString(kSection, m_mappingGrid->item(i, 0)->text(), importFieldKey(fields.value(i)));
    ini.save(m_dm.paths().iniFile());
}

void TFrmMemberImport::checkRows()
{
    m_preview.reset();
    m_btnImport->setEnabled(false);
    try {
        m_preview = MemberImport(m_dm.Database(), ConfSettings::read(m_dm.paths().confFile()).readerLength)
                        .preview(m_sheet, mapping(), m_dm.clock().today());
    } catch (const fb::Error &e) {
        m_report->clear();
        m_dm.ShowError(e, kTitle);
        return;
    }
    m_report->setPlainText(importReport(*m_preview));
    fillGroups();
    m_btnImport->setEnabled(m_preview->goodRows() > 0);
}

void TFrmMemberImport::fillGroups()
{
    QList<MemberGroupChoice> groups;
    try {
        groups = Members(m_dm.Database()).groupChoices();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kTitle);
    }
    const QStringList missing = m_preview ? m_preview->missingGroups : QStringList();
    m_groupGrid->setRowCount(int(missing.size()));
    for (qsizetype i = 0; i < missing.size(); ++i) {
        m_groupGrid->setItem(int(i), 0, new QTableWidgetItem(missing[i]));
        auto *choice = new QComboBox(m_groupGrid);
        choice->setObjectName(u"cbGroup%1"_s.arg(i));
        choice->addItem(u"새로 만들기"_s, 0);
        for (const MemberGroupChoice &g : groups)
            choice->addItem(u"%1 그룹으로"_s.arg(g.name), g.id);
        m_groupGrid->setCellWidget(int(i), 1, choice);
    }
    m_groupGrid->resizeColumnToContents(0);
}

GroupChoices TFrmMemberImport::groupChoices() const
{
    GroupChoices choices;
    for (int i = 0; i < m_groupGrid->rowCount(); ++i) {
        if (const auto *choice = qobject_cast<QComboBox *>(m_groupGrid->cellWidget(i, 1)))
            choices.insert(m_groupGrid->item(i, 0)->text(), choice->currentData().toInt());
    }
    return choices;
}

bool TFrmMemberImport::showProgress(int done, int total)
{
    m_progress->setRange(0, qMax(total, 1));
    m_progress->setValue(done);
    // The bar is drawn and "취소" answered between the rows.
    QApplication::processEvents();
    return !m_cancelled;
}

void TFrmMemberImport::btnCancelClick()
{
    m_cancelled = true;
}

void TFrmMemberImport::reject()
{
    if (m_storing) {
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void TFrmMemberImport::btnImportClick()
{
    if (!m_preview || m_preview->goodRows() == 0 || m_storing)
        return;
    const int good = m_preview->goodRows();
    const qsizetype bad = m_preview->rows.size() - good;
    if (bad > 0
        && !m_dm.asker().askYesNo(kTitle, u"문제가 있는 %1행은 빼고 %2행만 가져옵니다.\r\n계속할까요?"_s.arg(bad).arg(good)))
        return;
    m_storing = true;
    m_cancelled = false;
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnOpen, m_btnReload, m_btnImport, m_btnClose, m_mappingGrid,
                                                  m_groupGrid})
        w->setEnabled(false);
    m_btnCancel->setEnabled(true);
    std::optional<ImportResult> result;
    std::optional<fb::Error> failure;
    bool cancelled = false;
    try {
        result = MemberImport(m_dm.Database(), ConfSettings::read(m_dm.paths().confFile()).readerLength)
                     .store(*m_preview, groupChoices(), m_dm.LogInInfo(), m_dm.clock().now(),
                            [this](int done, int total) { return showProgress(done, total); });
    } catch (const ImportCancelled &) {
        cancelled = true;
    } catch (const NoRightError &) {
        m_dm.asker().error(u"알림"_s, NoRightError::text());
    } catch (const fb::Error &e) {
        failure = e;
    }
    m_storing = false;
    m_btnCancel->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnOpen, m_btnReload, m_btnClose, m_mappingGrid, m_groupGrid})
        w->setEnabled(true);
    m_progress->setValue(0);
    if (failure)
        m_dm.ShowError(*failure, kTitle);
    if (cancelled)
        m_dm.asker().information(kTitle, u"가져오기를 취소했습니다. 아무것도 저장하지 않았습니다."_s);
    if (result) {
        m_dm.asker().information(kTitle, u"회원 %1명을 가져왔습니다.\r\n(프로그램 %2건, 미수금/적립금 %3건, 새 회원그룹 %4개)"_s
                                             .arg(result->members)
                                             .arg(result->programSales)
                                             .arg(result->balances)
                                             .arg(result->groupsMade));
    }
    checkRows();
}
