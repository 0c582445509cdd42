#pragma once

// "사진 촬영 하기": takes a member's photo from a video capture device or a
// picture file, and lets the operator cut out the part to keep.

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QLabel;
class QVideoFrame;
class QVideoSink;
class CropView;
class TDm;

// The member photo as it is stored: the picture drawn stretched (aspect
// ratio not kept) onto a 240 x 300 bitmap of 16-bit colour, as JPEG.
inline constexpr int kMemberPhotoWidth = 240;
inline constexpr int kMemberPhotoHeight = 300;
QByteArray memberPhotoJpeg(const QImage &picture);

class TFrmCapture : public QDialog
{
    Q_OBJECT

public:
    // Asks for a picture file; empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;

    // Starts the device last used ([CAMERA] index of pomispt.ini) when it exists.
    explicit TFrmCapture(TDm &dm, QWidget *parent = nullptr);
    ~TFrmCapture() override;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The pixels inside the crop rectangle after "저장"; null otherwise.
    QImage picture() const { return m_result; }
    // The picture on the page "스냅사진" and the crop rectangle on it (in
    // picture pixels; empty when nothing is selected).
    QImage snapshot() const;
    QRect cropRect() const;
    void setCropRect(const QRect &rect);
    // The index of the running device in the device menu, -1 for none.
    int cameraIndex() const { return m_cameraIndex; }

    // "카메라 선택" entries, "촬영", "사진읽기", "저장".
    void startCamera(int index);
    void btnShotClick();
    void btnLoadClick();
    void btnSaveClick();
    // Lays a picture on the page "스냅사진" with the crop rectangle in its middle.
    void showSnapshot(const QImage &image);

    QPushButton *shotButton() const { return m_btnShot; }
    QPushButton *saveButton() const { return m_btnSave; }
    QMenu *cameraMenu() const { return m_cameraMenu; }

protected:
    void done(int result) override;

private:
    void stopCamera();
    void frameArrived(const QVideoFrame &frame);
    void updateButtons();

    TDm &m_dm;
    FileChooser m_chooseFile;
    int m_cameraIndex = -1;
    QImage m_lastFrame;
    QImage m_result;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession *m_session;
    QVideoSink *m_sink;
    QMenu *m_cameraMenu;
    QTabWidget *m_pages;
    QLabel *m_live;
    QScrollArea *m_scroll;
    CropView *m_view;
    QPushButton *m_btnShot;
    QPushButton *m_btnLoad;
    QPushButton *m_btnSave;
};

// The member's photo on the member record with its buttons "사진" (from a
// file), "캠" (the capture screen) and "삭제". A new picture is stored at once.
class MemberPhotoPanel : public QWidget
{
    Q_OBJECT

public:
    // Asks for a picture file; empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;
    // Runs the capture screen; a null image when it closed without a picture.
    using CaptureRunner = std::function<QImage(QWidget *parent)>;

    MemberPhotoPanel(TDm &dm, QWidget *parent);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setCaptureRunner(CaptureRunner runner) { m_runCapture = std::move(runner); }

    // The member whose photo this is; 0 (not stored yet) disables the buttons.
    // Only a manager may delete the photo.
    void setMember(int memberId, bool manager);
    // Shows the member's stored photo, or none.
    void load();
    // Stores the picture as the member's photo and shows it.
    bool store(const QImage &picture);
    QImage photo() const { return m_photo; }

    void btnPhotoClick();
    void btnCamClick();
    void btnPhotoDeleteClick();

private:
    void showPhoto(const QImage &photo);

    TDm &m_dm;
    int m_memberId = 0;
    QImage m_photo;
    FileChooser m_chooseFile;
    CaptureRunner m_runCapture;
    QLabel *m_picture;
    QPushButton *m_btnPhoto;
    QPushButton *m_btnCam;
    QPushButton *m_btnDelete;
};
