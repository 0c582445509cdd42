/*
 * Gets a member's photo from a camera or a picture file, lets the operator crop it, and stores it.
 * Video frames reach the capture dialog through a sink; one frame, or a file's picture, is frozen
 * into the crop view, and saving hands out the pixels inside the crop rectangle. The photo panel
 * runs that dialog or reads a file itself, turns the result into the fixed-size JPEG, shows it and
 * writes it to the database. The crop rectangle is kept in picture pixels, so zooming alters the
 * display but not the selection. The panel works on the member last given to setMember(), so that
 * call comes before load() or store().
 */
#include "members/ui/uCapture.h"

#include "members/MemberPhotos.h"
#include "members/PhotoCrop.h"
#include "members/ui/PhotoFile.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QBuffer>
#include <QCamera>
#include <QCameraDevice>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The constructor reads the device index from this ini entry and done() writes it back, so both
// must use the same names.
const QString kCameraSection = u"CAMERA"_s;
const QString kCameraKey = u"index"_s;

// Buttons inside a QDialog are auto-default, so Enter could press one of them; this is switched
// off for every button made here.
QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Drawing into the full target rectangle is what stretches the picture: 600 x 600 pixels are
// scaled by 0.4 across and 0.5 down to give 240 x 300.
QByteArray memberPhotoJpeg(const QImage &picture)
{
    QImage photo(kMemberPhotoWidth, kMemberPhotoHeight, QImage::Format_RGB16);
    // A new QImage has undefined pixels, and transparent parts of a PNG or GIF let this background
    // show through.
    photo.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(photo.rect(), picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    return jpeg;
}

// The picture of the page "스냅사진" at the view's scale, with the crop
// rectangle that the mouse moves and resizes and the wheel that zooms.
class CropView : public QWidget
{
public:
    // With tracking on, move events arrive without a pressed button too, which the cursor shape
    // over the edges depends on.
    explicit CropView(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

    // Called by setRect() but not by setImage(), which clears the rectangle silently. Whoever sets
    // a picture therefore sets a rectangle afterwards, as showSnapshot() does, so that the buttons
    // follow.
    std::function<void()> selectionChanged;

    const QImage &image() const { return m_image; }
    QRect cropRect() const { return m_rect; }
    double scale() const { return m_scale; }

    // The old rectangle and scale belong to the old picture and could reach outside the new one,
    // so both start afresh.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_scale = 1.0;
        m_rect = QRect();
        relayout();
    }

    void setRect(const QRect &rect)
    {
        m_rect = rect;
        update();
        if (selectionChanged)
            selectionChanged();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_image.isNull())
            return;
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_image.size()) * m_scale), m_image);
        if (m_rect.isEmpty())
            return;
        // The rectangle is scaled by hand instead of scaling the painter, so the dashed line stays
        // one pixel wide at any zoom. At scale 2 a rectangle at x 10, 50 wide, is drawn at x 20,
        // 100 wide.
        painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
        painter.drawRect(QRectF(m_rect.x() * m_scale, m_rect.y() * m_scale, m_rect.width() * m_scale,
                                m_rect.height() * m_scale));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_image.isNull() || event->button() != Qt::LeftButton)
            return;
        const QPoint at = toPicture(event->position());
        const PhotoCrop::Hit hit = m_rect.isEmpty() ? PhotoCrop::Hit{}
                                                    : PhotoCrop::hitTest(m_rect, at, tolerance());
        // A press outside the rectangle drops the selection, and through selectionChanged this
        // also disables the save button.
        if (hit.grip == PhotoCrop::Grip::Outside) {
            setRect(QRect());
            return;
        }
        // The point and the rectangle at the press are remembered, and each move is worked out
        // from them rather than from the previous step, so rounding and clamping do not add up
        // during a drag.
        m_drag = hit;
        m_dragStart = at;
        m_startRect = m_rect;
    }

    // Moving the body takes the distance from the press: from (50, 50) to (60, 55) shifts the
    // start rectangle by (10, 5). Resizing takes the mouse position itself for the gripped edges.
    // Without a drag, just the cursor is updated.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = toPicture(event->position());
        if (m_drag.grip == PhotoCrop::Grip::Body)
            setRect(PhotoCrop::moved(m_startRect, at - m_dragStart, m_image.size()));
        else if (m_drag.grip == PhotoCrop::Grip::Edge)
            setRect(PhotoCrop::resized(m_startRect, m_drag.edges, at, m_image.size()));
        else if (!m_rect.isEmpty())
            setCursor(cursorFor(PhotoCrop::hitTest(m_rect, at, tolerance())));
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_drag = {}; }

    // One event is one zoom step whatever the size of its delta; a purely horizontal turn has
    // delta 0 and does not zoom. Accepting the event keeps it from the scroll area, which would
    // scroll as well.
    void wheelEvent(QWheelEvent *event) override
    {
        const int delta = event->angleDelta().y();
        if (delta == 0 || m_image.isNull())
            return;
        m_scale = PhotoCrop::zoomed(m_scale, delta > 0 ? 1 : -1);
        relayout();
        event->accept();
    }

private:
    // The scroll area takes its range from the widget's size, so the size has to follow the scale.
    // A null image still gives a 1 x 1 widget.
    void relayout()
    {
        setFixedSize((QSizeF(m_image.size()) * m_scale).toSize().expandedTo(QSize(1, 1)));
        update();
    }

    // Rounds down rather than towards zero, so a drag past the left edge gives -1 and not 0. At
    // scale 2, view position 7 is picture pixel 3.
    QPoint toPicture(const QPointF &p) const
    {
        return {int(std::floor(p.x() / m_scale)), int(std::floor(p.y() / m_scale))};
    }

    // Four screen pixels around an edge grab it.
    int tolerance() const { return std::max(1, int(std::lround(4 / m_scale))); }

    static QCursor cursorFor(const PhotoCrop::Hit &hit)
    {
        using PhotoCrop::Edge;
        if (hit.grip == PhotoCrop::Grip::Body)
            return Qt::SizeAllCursor;
        if (hit.grip == PhotoCrop::Grip::Outside)
            return Qt::ArrowCursor;
        const bool horizontal = hit.edges & (Edge::Left | Edge::Right);
        const bool vertical = hit.edges & (Edge::Top | Edge::Bottom);
        // At a corner, Left and Top are either both set (top left) or both clear (bottom right),
        // which needs the "\" cursor; the other two corners need the "/" one.
        if (horizontal && vertical)
            return hit.edges.testFlag(Edge::Left) == hit.edges.testFlag(Edge::Top) ? Qt::SizeFDiagCursor
                                                                                   : Qt::SizeBDiagCursor;
        return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    }

    QImage m_image;
    double m_scale = 1.0;
    // In picture pixels, not view pixels; empty means nothing is selected.
    QRect m_rect;
    PhotoCrop::Hit m_drag;
    QPoint m_dragStart;
    // The rectangle as it was when the button went down; mouseMoveEvent() applies the whole drag
    // to it.
    QRect m_startRect;
};

TFrmCapture::TFrmCapture(TDm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_session(new QMediaCaptureSession(this)), m_sink(new QVideoSink(this))
{
    setWindowTitle(u"사진 촬영 하기"_s);
    setModal(true);
    resize(664, 610);

    m_chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, u"사진읽기"_s, QString(),
                                            u"All (*.gif *.png *.jpg *.jpeg *.bmp)"_s);
    };

    auto *menuBar = new QMenuBar(this);
    m_cameraMenu = menuBar->addMenu(u"카메라 선택"_s);
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // Entry i of the menu stands for device i of the list at this moment. startCamera() fetches
    // the list anew and checks the index against it.
    for (int i = 0; i < devices.size(); ++i) {
        QAction *action = m_cameraMenu->addAction(devices[i].description());
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, i] { startCamera(i); });
    }
    if (devices.isEmpty())
        m_cameraMenu->addAction(u"(없음)"_s)->setEnabled(false);

    m_pages = new QTabWidget(this);
    m_live = new QLabel(this);
    m_live->setAlignment(Qt::AlignCenter);
    m_pages->addTab(m_live, u"카메라 영상"_s);
    m_scroll = new QScrollArea(this);
    m_view = new CropView(m_scroll);
    m_scroll->setWidget(m_view);
    m_pages->addTab(m_scroll, u"스냅사진"_s);
    // updateButtons() uses the buttons created below, so no crop rectangle may be set before they
    // exist.
    m_view->selectionChanged = [this] { updateButtons(); };

    m_btnShot = plainButton(u"촬영"_s, u"btnShot"_s, this);
    m_btnLoad = plainButton(u"사진읽기"_s, u"btnLoad"_s, this);
    m_btnSave = plainButton(u"저장"_s, u"btnSave"_s, this);
    auto *btnClose = plainButton(u"닫기"_s, u"btnClose"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnShot);
    buttons->addWidget(m_btnLoad);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(m_btnShot, &QPushButton::clicked, this, &TFrmCapture::btnShotClick);
    connect(m_btnLoad, &QPushButton::clicked, this, &TFrmCapture::btnLoadClick);
    connect(m_btnSave, &QPushButton::clicked, this, &TFrmCapture::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &TFrmCapture::frameArrived);
    m_session->setVideoSink(m_sink);

    // An index beyond the present devices starts nothing but stays in m_cameraIndex, so done()
    // writes the same number back and a device that is unplugged for now is not forgotten.
    m_cameraIndex = IniFile::fromFile(m_dm.paths().iniFile()).readInteger(kCameraSection, kCameraKey, -1);
    if (m_cameraIndex >= 0 && m_cameraIndex < devices.size())
        startCamera(m_cameraIndex);
    updateButtons();
}

// Covers a dialog destroyed without having been closed; after done() the camera is already gone
// and stopCamera() returns at once.
TFrmCapture::~TFrmCapture()
{
    stopCamera();
}

QImage TFrmCapture::snapshot() const
{
    return m_view->image();
}

QRect TFrmCapture::cropRect() const
{
    return m_view->cropRect();
}

// The rectangle is clipped to the picture, so a part outside is cut off; without a picture the
// result is empty and saving stays disabled.
void TFrmCapture::setCropRect(const QRect &rect)
{
    m_view->setRect(rect.intersected(QRect(QPoint(0, 0), m_view->image().size())));
}

// The index is checked before the running camera is stopped, so an index that no longer exists
// leaves the present camera running.
void TFrmCapture::startCamera(int index)
{
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size())
        return;
    stopCamera();
    m_cameraIndex = index;
    // The entries are checkable but not in an exclusive group, so the marks are set by hand. This
    // also corrects the toggle that a click has just made on its own entry.
    const QList<QAction *> actions = m_cameraMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == index);
    m_camera = std::make_unique<QCamera>(devices[index]);
    // When the camera stops or fails, the last frame is dropped, so that an old picture cannot be
    // taken for a live one and the shot button goes grey.
    connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
        if (!active) {
            m_lastFrame = QImage();
            updateButtons();
        }
    });
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this] {
        m_lastFrame = QImage();
        updateButtons();
    });
    m_session->setCamera(m_camera.get());
    m_camera->start();
    m_pages->setCurrentIndex(0);
}

void TFrmCapture::stopCamera()
{
    if (!m_camera)
        return;
    // Disconnected first, since stop() would otherwise run the activeChanged handler above. The
    // session then lets go of the camera before it is destroyed.
    m_camera->disconnect(this);
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_camera.reset();
    m_lastFrame = QImage();
}

// The frame is kept at full size for the snapshot and just a scaled copy is shown. A frame that
// cannot be converted gives a null image, which disables the shot button until the next good one.
void TFrmCapture::frameArrived(const QVideoFrame &frame)
{
    m_lastFrame = frame.toImage();
    if (!m_lastFrame.isNull())
        m_live->setPixmap(QPixmap::fromImage(m_lastFrame.scaled(m_live->size(), Qt::KeepAspectRatio)));
    updateButtons();
}

void TFrmCapture::updateButtons()
{
    m_btnShot->setEnabled(m_camera && !m_lastFrame.isNull());
    m_btnSave->setEnabled(!m_view->cropRect().isEmpty());
}

void TFrmCapture::btnShotClick()
{
    if (!m_lastFrame.isNull())
        showSnapshot(m_lastFrame);
}

// An empty name means the operator cancelled and ends silently; a file that cannot be read is
// reported and the present snapshot stays.
void TFrmCapture::btnLoadClick()
{
    const QString file = m_chooseFile ? m_chooseFile(this) : QString();
    if (file.isEmpty())
        return;
    QString error;
    const QImage image = readOfferedPicture(file, captureFileFormats(), &error);
    if (image.isNull()) {
        m_dm.asker().error(u"사진읽기"_s, error);
        return;
    }
    showSnapshot(image);
}

// The order matters: setImage() resets the scale to 1, so that the viewport's pixels are picture
// pixels, and the page is brought to the front before the viewport is measured.
void TFrmCapture::showSnapshot(const QImage &image)
{
    m_view->setImage(image);
    m_pages->setCurrentIndex(1);
    const QRect visible(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value(),
                        m_scroll->viewport()->width(), m_scroll->viewport()->height());
    m_view->setRect(PhotoCrop::initialRect(visible, image.size()));
}

// The crop is copied into m_result before accept(), so the caller can fetch it by picture() once
// the dialog has closed.
void TFrmCapture::btnSaveClick()
{
    if (m_view->cropRect().isEmpty())
        return;
    m_result = m_view->image().copy(m_view->cropRect());
    accept();
}

// Accepting and rejecting both end here, so the device is remembered and the camera released
// either way. The ini file is read afresh rather than kept since the constructor.
void TFrmCapture::done(int result)
{
    const QString ini = m_dm.paths().iniFile();
    IniFile file = IniFile::fromFile(ini);
    file.writeInteger(kCameraSection, kCameraKey, m_cameraIndex);
    file.save(ini);
    stopCamera();
    QDialog::done(result);
}

// ---------------------------------------------------------------- photo panel

namespace {
const QString kPhotoErrorTitle = u"오류 메세지"_s;
}

MemberPhotoPanel::MemberPhotoPanel(TDm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    m_chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, u"사진"_s, QString(),
                                            u"JPEG Image File (*.jpeg *.jpg);;Portable Network Graphics (*.png)"_s);
    };
    // The dialog lives on the stack during exec(), so its picture is fetched before the dialog is
    // destroyed; a cancelled one gives a null image.
    m_runCapture = [this](QWidget *owner) {
        TFrmCapture capture(m_dm, owner);
        return capture.exec() == QDialog::Accepted ? capture.picture() : QImage();
    };

    m_picture = new QLabel(this);
    m_picture->setObjectName(u"imgPhoto"_s);
    // Half the stored size, 120 x 150, with the label scaling the photo down to fit.
    m_picture->setFixedSize(kMemberPhotoWidth / 2, kMemberPhotoHeight / 2);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setScaledContents(true);
    m_btnPhoto = plainButton(u"사진"_s, u"btnPhoto"_s, this);
    m_btnCam = plainButton(u"캠"_s, u"btnCam"_s, this);
    m_btnDelete = plainButton(u"삭제"_s, u"btnPhotoDelete"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnPhoto);
    buttons->addWidget(m_btnCam);
    buttons->addWidget(m_btnDelete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_btnPhoto, &QPushButton::clicked, this, &MemberPhotoPanel::btnPhotoClick);
    connect(m_btnCam, &QPushButton::clicked, this, &MemberPhotoPanel::btnCamClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &MemberPhotoPanel::btnPhotoDeleteClick);
    setMember(0, false);
}

// Sets the id and the buttons alone; the picture of the previous member stays on display until
// load() is called.
void MemberPhotoPanel::setMember(int memberId, bool manager)
{
    m_memberId = memberId;
    m_btnPhoto->setEnabled(memberId != 0);
    m_btnCam->setEnabled(memberId != 0);
    m_btnDelete->setEnabled(memberId != 0 && manager);
}

void MemberPhotoPanel::showPhoto(const QImage &photo)
{
    m_photo = photo;
    if (photo.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(photo));
}

// The local photo stays null when nothing is stored, the data cannot be decoded or the database
// reports an error. It is shown in each case, so another member's picture does not remain.
void MemberPhotoPanel::load()
{
    QImage photo;
    try {
        const QByteArray jpeg = MemberPhotos(m_dm.Database()).load(m_memberId);
        if (!jpeg.isEmpty())
            photo = QImage::fromData(jpeg);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kPhotoErrorTitle);
    }
    showPhoto(photo);
}

bool MemberPhotoPanel::store(const QImage &picture)
{
    if (picture.isNull() || m_memberId == 0)
        return false;
    // What is shown is decoded from the JPEG about to be saved, so the operator sees the stretched
    // and compressed photo and not the source picture.
    const QByteArray jpeg = memberPhotoJpeg(picture);
    showPhoto(QImage::fromData(jpeg));
    try {
        MemberPhotos(m_dm.Database()).save(m_memberId, jpeg);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kPhotoErrorTitle, Asker::Icon::Warning, u"사진 저장 에러 "_s);
        return false;
    }
    return true;
}

void MemberPhotoPanel::btnPhotoClick()
{
    const QString file = m_chooseFile ? m_chooseFile(this) : QString();
    if (file.isEmpty())
        return;
    QString error;
    const QImage picture = readOfferedPicture(file, memberPhotoFormats(), &error);
    if (picture.isNull()) {
        m_dm.asker().warning(kPhotoErrorTitle, u"사진 저장 에러 "_s + error);
        return;
    }
    store(picture);
}

// A null image means the capture screen closed without a picture, which is no error and leaves the
// photo as it is.
void MemberPhotoPanel::btnCamClick()
{
    const QImage picture = m_runCapture ? m_runCapture(this) : QImage();
    if (!picture.isNull())
        store(picture);
}

void MemberPhotoPanel::btnPhotoDeleteClick()
{
    showPhoto(QImage());
    try {
        MemberPhotos(m_dm.Database()).remove(m_memberId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"사진삭제 오류"_s);
    }
}
